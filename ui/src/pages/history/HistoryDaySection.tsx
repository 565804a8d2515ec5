import { memo, useMemo } from 'react';
import { sameSummary, type FlowSummary, type HistoryDay } from './historyDays';
import { HistoryEntryCard } from './HistoryEntryCard';
import { HistoryRunGroup } from './HistoryRunGroup';
import { historyRows } from './historyRuns';

interface HistoryDaySectionProps {
  day: HistoryDay;
  summaries: Map<string, FlowSummary>;
  undoing: boolean;
  progressAt: string | null;
  offered: Set<string>;
  onUndoSince(entry: string): void;
  onUndoRun(key: string, entries: HistoryDay['entries']): void;
  onChanged(): void;
}

function DaySection(props: HistoryDaySectionProps) {
  const { day, summaries, undoing, progressAt, offered, onUndoSince, onUndoRun, onChanged } = props;
  const headingId = `day-${day.key}`;
  const rows = useMemo(() => historyRows(day.entries), [day.entries]);
  return (
    <section aria-labelledby={headingId}>
      <h2 id={headingId} className="mb-2 text-[11px] font-bold uppercase tracking-widest text-slate-500">
        {day.label}
      </h2>
      <ol className="flex flex-col gap-2 border-l border-white/5 pl-4">
        {rows.map((row) =>
          row.kind === 'run' ? (
            <HistoryRunGroup
              key={row.key}
              run={row}
              undoing={undoing}
              progressAt={progressAt}
              offered={offered}
              onUndoRun={() => onUndoRun(row.key, row.entries)}
              onUndoSince={onUndoSince}
              onChanged={onChanged}
            />
          ) : (
            <HistoryEntryCard
              key={row.key}
              entry={row.entry}
              summary={row.entry.group === null ? undefined : summaries.get(row.entry.group)}
              undoing={undoing}
              undoSinceOffered={offered.has(row.entry.entry)}
              progressHere={progressAt === row.entry.entry}
              onUndoSince={onUndoSince}
              onChanged={onChanged}
            />
          ),
        )}
      </ol>
    </section>
  );
}

// What of the page-wide props this day shows: the summaries of its flows and which of its entries
// offer "Undo everything since this".
function sameForDay(a: HistoryDaySectionProps, b: HistoryDaySectionProps): boolean {
  return a.day.entries.every(
    (e) => a.offered.has(e.entry) === b.offered.has(e.entry) && (e.group === null || sameSummary(a.summaries.get(e.group), b.summaries.get(e.group))),
  );
}

// Drawn again only when its day or what it shows of the page changed: "Load more" adds days and
// grows the oldest one, and leaves the others as they are.
export const HistoryDaySection = memo(
  DaySection,
  (a, b) =>
    a.day === b.day &&
    a.undoing === b.undoing &&
    a.progressAt === b.progressAt &&
    a.onUndoSince === b.onUndoSince &&
    a.onUndoRun === b.onUndoRun &&
    a.onChanged === b.onChanged &&
    sameForDay(a, b),
);
