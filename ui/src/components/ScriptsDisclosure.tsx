import { ChevronRight } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { Spinner } from './Spinner';
import { tweakScriptsId, tweakTitleId } from './tweakIds';

// Fetched on the first opening only, so the scripts view adds nothing to the first view.
const ScriptsPanel = lazy(() => import('./ScriptsPanel').then((m) => ({ default: m.ScriptsPanel })));

export function ScriptsDisclosure({ tweakId }: { tweakId: string }) {
  const [open, setOpen] = useState(false);
  const panelId = tweakScriptsId(tweakId);

  return (
    <div className="mt-1.5">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={panelId}
        aria-describedby={tweakTitleId(tweakId)}
        onClick={() => setOpen((o) => !o)}
        className="titlebar-no-drag -ml-1 inline-flex items-center gap-1 rounded-md px-1 py-0.5 text-[11.5px] font-medium text-slate-500 hover:text-slate-300"
      >
        <ChevronRight size={12} aria-hidden="true" className={`transition-transform ${open ? 'rotate-90' : ''}`} />
        What this changes
      </button>
      {open && (
        <div id={panelId} className="mt-2">
          <Suspense fallback={<Spinner size={14} className="text-slate-500" />}>
            <ScriptsPanel tweakId={tweakId} />
          </Suspense>
        </div>
      )}
    </div>
  );
}
