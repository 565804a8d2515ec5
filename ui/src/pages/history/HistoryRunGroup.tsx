import { ChevronRight, CircleCheck, CircleX } from 'lucide-react';
import { useState } from 'react';
import { FlowProgress } from '../../components/FlowProgress';
import { timeText } from './entryWords';
import { HistoryEntryCard } from './HistoryEntryCard';
import { UndoFromHereButton } from './UndoFromHereButton';
import { FOLD_OVER, runHeading, type HistoryRow } from './historyRuns';

type Run = Extract<HistoryRow, { kind: 'run' }>;

interface HistoryRunGroupProps {
  run: Run;
  undoing: boolean;
  // Where the running undo was started: this run's key or one of its entries.
  progressAt: string | null;
  offered: Set<string>;
  onUndoRun(): void;
  onUndoSince(entry: string): void;
  onChanged(): void;
}

// The lines one flow wrote, under one heading that folds them, with one way back for all of them.
export function HistoryRunGroup({ run, undoing, progressAt, offered, onUndoRun, onUndoSince, onChanged }: HistoryRunGroupProps) {
  const [open, setOpen] = useState(run.entries.length <= FOLD_OVER);
  const heading = runHeading(run.flow, run.entries);
  const failed = run.entries.some((e) => e.outcome !== 'ok');
  const undoable = run.entries.some((e) => e.action === 'apply' && e.undoable.length > 0) && run.flow !== 'undo_since';
  const newest = run.entries[0]!;
  const oldest = run.entries.at(-1)!;
  const listId = `${run.key}-lines`;
  const titleId = `${run.key}-title`;

  return (
    <li className={`card p-4 ${failed ? 'border-amber-500/30' : ''}`} aria-labelledby={titleId} data-testid={run.key} data-row={run.key}>
      <div className="flex flex-wrap items-center gap-x-3 gap-y-2">
        <h3 id={titleId} className="min-w-0 flex-1 text-sm font-semibold text-slate-100">
          <button
            type="button"
            className="titlebar-no-drag inline-flex max-w-full items-start gap-2 rounded text-left"
            aria-expanded={open}
            aria-controls={listId}
            onClick={() => setOpen((o) => !o)}
          >
            <ChevronRight size={16} aria-hidden="true" className={`mt-0.5 shrink-0 transition-transform ${open ? 'rotate-90' : ''}`} />
            {failed ? (
              <CircleX size={16} className="mt-0.5 shrink-0 text-amber-400" aria-hidden="true" />
            ) : (
              <CircleCheck size={16} className="mt-0.5 shrink-0 text-zyne-400" aria-hidden="true" />
            )}
            <span>{heading}</span>
          </button>
        </h3>
        <p className="text-xs text-slate-500">
          <time dateTime={oldest.time}>{timeText(oldest.time)}</time>
          {timeText(oldest.time) !== timeText(newest.time) && (
            <>
              {'–'}
              <time dateTime={newest.time}>{timeText(newest.time)}</time>
            </>
          )}
        </p>
        {undoable && (
          <UndoFromHereButton label="Undo this run" describedBy={titleId} disabled={undoing} onClick={onUndoRun} />
        )}
      </div>
      {(progressAt === run.key || (!open && run.entries.some((e) => e.entry === progressAt))) && <FlowProgress kind="undoSince" className="mt-3" />}
      <ol id={listId} hidden={!open} className="mt-3 flex flex-col gap-2">
        {open &&
          run.entries.map((entry) => (
            <HistoryEntryCard
              key={entry.entry}
              entry={entry}
              summary={undefined}
              inRun
              undoing={undoing}
              undoSinceOffered={offered.has(entry.entry)}
              progressHere={progressAt === entry.entry}
              onUndoSince={onUndoSince}
              onChanged={onChanged}
            />
          ))}
      </ol>
    </li>
  );
}
