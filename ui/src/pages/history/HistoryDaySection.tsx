import type { FlowSummary, HistoryDay } from './historyDays';
import { HistoryEntryCard } from './HistoryEntryCard';

interface HistoryDaySectionProps {
  day: HistoryDay;
  summaries: Map<string, FlowSummary>;
  undoing: boolean;
  onUndoSince(entry: string): void;
  onChanged(): void;
}

export function HistoryDaySection({ day, summaries, undoing, onUndoSince, onChanged }: HistoryDaySectionProps) {
  const headingId = `day-${day.key}`;
  return (
    <section aria-labelledby={headingId}>
      <h2 id={headingId} className="mb-2 text-[11px] font-bold uppercase tracking-widest text-slate-500">
        {day.label}
      </h2>
      <ol className="flex flex-col gap-2 border-l border-white/5 pl-4">
        {day.entries.map((entry) => (
          <HistoryEntryCard
            key={entry.entry}
            entry={entry}
            summary={entry.group === null ? undefined : summaries.get(entry.group)}
            undoing={undoing}
            onUndoSince={() => onUndoSince(entry.entry)}
            onChanged={onChanged}
          />
        ))}
      </ol>
    </section>
  );
}
