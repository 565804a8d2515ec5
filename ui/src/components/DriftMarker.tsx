import { RotateCcw } from 'lucide-react';
import type { TweakRecord } from '../catalogue';
import { useAppStore } from '../store/appStore';
import { useDetected } from '../store/detectStore';
import { reapplyAndCheck } from '../store/detection';
import { driftOf } from '../store/drift';
import { Spinner } from './Spinner';
import { tweakTitleId } from './tweakIds';

// Shown beside a tweak's badges only where Windows and the program's record disagree.
// The Re-apply button goes once the setting holds again; a keyboard user who pressed it is left
// on the card's switch rather than at the top of the document.
function reapplyKeepingFocus(tweak: TweakRecord, button: HTMLButtonElement): void {
  const card = button.closest('.card');
  void reapplyAndCheck(tweak).then(() => {
    if (button.isConnected || document.activeElement !== document.body) return;
    card?.querySelector<HTMLElement>('[role="switch"]')?.focus();
  });
}

export function DriftMarker({ tweak }: { tweak: TweakRecord }) {
  const recorded = useAppStore((s) => s.appliedDedada[tweak.id]);
  const busy = useAppStore((s) => s.busy[tweak.id] === true);
  const drift = driftOf(recorded, useDetected(tweak.id));

  if (drift === 'already_set') return <span className="badge bg-emerald-500/15 text-emerald-300">Already set</span>;
  if (drift !== 'changed_back') return null;
  return (
    <span className="inline-flex items-center gap-2">
      <span className="badge bg-amber-500/15 text-amber-300">Changed back by Windows</span>
      <button
        type="button"
        aria-describedby={tweakTitleId(tweak.id)}
        disabled={busy}
        onClick={(e) => reapplyKeepingFocus(tweak, e.currentTarget)}
        className="titlebar-no-drag inline-flex items-center gap-1 rounded-md px-1.5 py-0.5 text-[11px] font-semibold text-zyne-300 hover:bg-white/5 hover:text-white disabled:opacity-50"
      >
        {busy ? <Spinner size={11} /> : <RotateCcw size={11} aria-hidden="true" />}
        Re-apply
      </button>
    </span>
  );
}
