import { useMemo, useRef } from 'react';
import type { JournalEntry } from '../../lib/journal';
import { historyDays, type HistoryDay } from './historyDays';

interface Seen {
  entries: readonly JournalEntry[];
  days: HistoryDay[];
}

const startsWith = (entries: readonly JournalEntry[], start: readonly JournalEntry[]) =>
  start.length > 0 && entries.length >= start.length && start.every((e, i) => e === entries[i]);

// The entries by day (historyDays). When the entries are those seen before with older ones after
// them (a page from "Load more"), only the new ones are sorted into days, and every day but the
// oldest stays the same object, so that the days drawn already are left as they are.
export function useStableDays(entries: readonly JournalEntry[]): HistoryDay[] {
  const seen = useRef<Seen>({ entries: [], days: [] });
  return useMemo(() => {
    const before = seen.current;
    let days: HistoryDay[];
    if (startsWith(entries, before.entries)) {
      const added = historyDays(entries.slice(before.entries.length));
      const oldest = before.days.at(-1)!;
      const first = added[0];
      days =
        first?.key === oldest.key
          ? [...before.days.slice(0, -1), { ...oldest, entries: [...oldest.entries, ...first.entries] }, ...added.slice(1)]
          : [...before.days, ...added];
    } else {
      days = historyDays(entries);
    }
    seen.current = { entries, days };
    return days;
  }, [entries]);
}
