import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../lib/api';
import { errorText } from '../../lib/errorText';
import type { JournalEntry } from '../../lib/journal';

export const PAGE_SIZE = 50;

export interface HistoryView {
  entries: JournalEntry[];
  total: number;
  problem: string | null;
  languageModeNote: string | null;
  skipped: number;
  loading: boolean;
  error: string | null;
}

const empty: HistoryView = { entries: [], total: 0, problem: null, languageModeNote: null, skipped: 0, loading: true, error: null };

// The journal as far as the user has paged through it. `reload` asks again for as many entries
// as are shown, so a change made from the page shows at once without losing the user's place.
const nothing = () => undefined;

// `beforeChange` runs just before new entries are put on screen; keep it the same function.
export function useHistory(beforeChange: () => void = nothing) {
  const [view, setView] = useState<HistoryView>(empty);
  const shown = useRef(PAGE_SIZE);
  const asked = useRef(0);

  const ask = useCallback(async (offset: number, limit: number, keep: JournalEntry[]) => {
    const ticket = ++asked.current;
    setView((v) => ({ ...v, loading: true }));
    try {
      const page = await api.history(offset, limit);
      // Only the latest question is answered on screen; an earlier slow answer is dropped.
      if (ticket !== asked.current) return;
      const entries = [...keep, ...page.entries];
      shown.current = Math.max(PAGE_SIZE, entries.length);
      beforeChange();
      setView({
        entries,
        total: page.total,
        problem: page.journalProblem,
        languageModeNote: page.languageModeNote,
        skipped: page.skippedLines,
        loading: false,
        error: null,
      });
    } catch (e) {
      if (ticket === asked.current) setView((v) => ({ ...v, loading: false, error: errorText(e) }));
    }
  }, [beforeChange]);

  const reload = useCallback(() => ask(0, shown.current, []), [ask]);
  // The same function whatever is shown, so the cards it passes through keep theirs.
  const entries = useRef(view.entries);
  entries.current = view.entries;
  const loadMore = useCallback(() => ask(entries.current.length, PAGE_SIZE, entries.current), [ask]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { view, reload, loadMore };
}
