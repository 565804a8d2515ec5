import { memo } from 'react';
import { CircleCheck, CircleX, Tag } from 'lucide-react';
import { CannotUndoNote } from '../../components/CannotUndoNote';
import { FlowProgress } from '../../components/FlowProgress';
import { isOk, type JournalEntry } from '../../lib/journal';
import { changeLines, entryTitle, flowLabel, freedText, outcomeText, timeText } from './entryWords';
import { sameSummary, type FlowSummary } from './historyDays';
import { TweakWayBack } from './TweakWayBack';
import { UndoFromHereButton } from './UndoFromHereButton';

interface HistoryEntryCardProps {
  entry: JournalEntry;
  summary: FlowSummary | undefined;
  undoing: boolean;
  // Whether undoing everything since this entry would bring anything back.
  undoSinceOffered: boolean;
  // Whether the undo running now was started here, so its progress shows here.
  progressHere: boolean;
  // Inside its run, whose heading already names the flow.
  inRun?: boolean;
  onUndoSince(entry: string): void;
  onChanged(): void;
}

// One change: what, when and how it went; for an apply its values before and after, and the ways
// back that still exist for each of its tweaks.
function EntryCard(props: HistoryEntryCardProps) {
  const { entry, summary, undoing, undoSinceOffered, progressHere, inRun = false, onUndoSince, onChanged } = props;
  const ok = isOk(entry);
  const partial = !inRun && summary !== undefined && summary.failed > 0;
  const frame = !ok ? 'border-red-500/40' : partial ? 'border-amber-500/30' : '';
  const freed = freedText(entry.freedBytes);
  const titleId = `entry-${entry.entry}`;
  const lines = changeLines(entry);
  const ways = entry.action === 'apply' ? entry.undoable.length + entry.priorUnknown.length : 0;

  return (
    <li className={`card p-4 ${frame}`} aria-labelledby={titleId} data-testid={`entry-${entry.entry}`} data-row={entry.entry}>
      <div className="flex flex-wrap items-start gap-x-3 gap-y-1">
        {ok ? (
          <CircleCheck size={16} className="mt-0.5 shrink-0 text-zyne-400" aria-hidden="true" />
        ) : (
          <CircleX size={16} className="mt-0.5 shrink-0 text-red-400" aria-hidden="true" />
        )}
        <div className="min-w-0 flex-1">
          <h3 id={titleId} className="text-sm font-semibold text-slate-100">
            {entryTitle(entry)}
          </h3>
          <p className={`text-xs ${ok ? 'text-slate-500' : 'text-red-300'}`}>
            <time dateTime={entry.time}>{timeText(entry.time)}</time> · {outcomeText(entry)}
            {freed && ` · ${freed}`}
          </p>
        </div>
        {entry.flow !== null && !inRun && (
          <span
            className={`inline-flex min-w-0 items-center gap-1 text-[11px] font-medium leading-4 ${partial ? 'text-amber-300' : 'text-zyne-300'}`}
            data-testid="flow-label"
          >
            <Tag size={11} className="shrink-0" aria-hidden="true" />
            {flowLabel(entry.flow)}
            {partial && ` · ${summary.failed} of ${summary.total} failed`}
          </span>
        )}
      </div>
      {lines.length > 0 && (
        <ul className="mt-2 space-y-0.5 pl-7 font-mono text-[11.5px] text-slate-300" aria-label="Values before and after">
          {lines.map((line, i) => (
            <li key={i}>{line}</li>
          ))}
        </ul>
      )}
      {entry.cannotUndo.map((c) => (
        <CannotUndoNote key={c.tweak} items={c.items} note={c.note} className="mt-2 pl-7" />
      ))}
      {(ways > 0 || undoSinceOffered) && (
        <div className="mt-3 flex flex-wrap items-center gap-2 pl-7">
          {entry.action === 'apply' &&
            entry.undoable.map((id) => (
              <TweakWayBack key={id} id={id} recorded entry={entry.entry} onChanged={onChanged} />
            ))}
          {entry.action === 'apply' &&
            entry.priorUnknown.map((id) => <TweakWayBack key={id} id={id} recorded={false} onChanged={onChanged} />)}
          {undoSinceOffered && (
            <UndoFromHereButton
              label="Undo everything since this"
              describedBy={titleId}
              disabled={undoing}
              onClick={() => onUndoSince(entry.entry)}
            />
          )}
        </div>
      )}
      {progressHere && <FlowProgress kind="undoSince" className="mt-3 pl-7" />}
    </li>
  );
}

// Drawn again only when what it shows changed: "Load more" adds cards without redrawing those
// shown (the page keeps its callbacks the same functions, and each entry the same object).
export const HistoryEntryCard = memo(
  EntryCard,
  (a, b) =>
    a.entry === b.entry &&
    sameSummary(a.summary, b.summary) &&
    a.undoing === b.undoing &&
    a.undoSinceOffered === b.undoSinceOffered &&
    a.progressHere === b.progressHere &&
    a.inRun === b.inRun &&
    a.onUndoSince === b.onUndoSince &&
    a.onChanged === b.onChanged,
);
