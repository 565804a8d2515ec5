import { Copy, History, TriangleAlert } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { FlowProgress } from '../../components/FlowProgress';
import { PageFrame } from '../../components/PageFrame';
import { Spinner } from '../../components/Spinner';
import { api } from '../../lib/api';
import { copyText } from '../../lib/copyText';
import { errorText } from '../../lib/errorText';
import { inFlowGroup } from '../../lib/flowGroup';
import { trackFlow, useLatestRun } from '../../lib/flowRuns';
import type { JournalEntry } from '../../lib/journal';
import { journalProblemShown } from '../../lib/journalNotice';
import { appStore } from '../../store/appStore';
import { bulkDeps } from '../dashboard/bulkDeps';
import { HistoryDaySection } from './HistoryDaySection';
import { LanguageModeNote } from './LanguageModeNote';
import { flowSummaries, shownEntries, undoSincePlan } from './historyDays';
import { runUndoPlan, undoSinceOffered, type UndoPlan } from './historyRuns';
import { historyText, wholeHistoryText } from './historyText';
import { undoSince } from './undoSince';
import { useHistory } from './useHistory';
import { useScrollAnchor } from './useScrollAnchor';
import { useStableDays } from './useStableDays';

// The row whose button started the undo now running, kept while the user is on another page.
let startedAt: string | null = null;

export function HistoryPage() {
  const list = useRef<HTMLDivElement>(null);
  const hold = useScrollAnchor(list);
  const { view, reload, loadMore } = useHistory(hold);
  const [starting, setStarting] = useState(false);
  // A run started before the user left the page and came back still holds the buttons.
  const running = useLatestRun('undoSince');
  const undoing = starting || running !== undefined;
  const [progressAt, setProgressAt] = useState(startedAt);
  const offered = useMemo(() => undoSinceOffered(view.entries), [view.entries]);
  useEffect(() => {
    if (view.problem !== null) journalProblemShown();
  }, [view.problem]);
  const days = useStableDays(view.entries);
  const summaries = useMemo(() => flowSummaries(view.entries), [view.entries]);

  // The whole history, not only the pages shown, asked for page by page so that neither the host
  // nor the page holds up anything else while it is built; what is shown when the host cannot
  // answer.
  const copy = async () => {
    const { notify } = appStore.getState();
    const text = await wholeHistoryText(view.total).catch(() => historyText(view.entries));
    copyText(text).then(
      () => notify('History copied', 'ok'),
      (error: unknown) => notify(`Failed: ${errorText(error)}`, 'error'),
    );
  };

  // The entries shown, for the callbacks below, which stay the same functions so that the cards
  // drawn already are not drawn again when more are loaded.
  const shownNow = useRef(view.entries);
  shownNow.current = view.entries;

  // Both ways back run the same: a restore point first, then each tweak newest first.
  const startUndo = useCallback(
    (at: string, { ids, shown }: UndoPlan) => {
      startedAt = at;
      setProgressAt(at);
      setStarting(true);
      const done =
        ids.length === 0
          ? undoSince(bulkDeps(), ids)
          : trackFlow('undoSince', 'Undoing…', ids.length, (steps) =>
              inFlowGroup(api, 'undo_since', [], (group) => undoSince(bulkDeps(group), ids, steps, shown)),
            );
      void done.finally(() => {
        setStarting(false);
        void reload();
      });
    },
    [reload],
  );

  const startUndoSince = useCallback(
    (entry: string) => {
      const entries = shownNow.current;
      const ids = undoSincePlan(entries, entries.findIndex((e) => e.entry === entry));
      startUndo(entry, { ids, shown: shownEntries(entries, ids) });
    },
    [startUndo],
  );
  const undoRun = useCallback((key: string, entries: JournalEntry[]) => startUndo(key, runUndoPlan(entries)), [startUndo]);
  const changed = useCallback(() => void reload(), [reload]);

  const actions = (
    <button type="button" className="btn-ghost titlebar-no-drag" disabled={view.entries.length === 0} onClick={() => void copy()}>
      <Copy size={15} aria-hidden="true" /> Copy as text
    </button>
  );

  return (
    <PageFrame title="History" subtitle="Every change ZYNE Zazevi made, and the way back" icon={History} actions={actions}>
      {view.problem !== null && (
        <p role="status" className="card mb-4 flex items-start gap-3 border-amber-500/25 p-4 text-sm text-slate-300" data-testid="journal-problem">
          <TriangleAlert size={18} className="mt-0.5 shrink-0 text-amber-400" aria-hidden="true" />
          <span>
            The history cannot be kept right now ({view.problem}). Changes still work; they are only not recorded here.
          </span>
        </p>
      )}
      {view.languageModeNote !== null && <LanguageModeNote note={view.languageModeNote} />}
      {progressAt === null && <FlowProgress kind="undoSince" className="card mb-4 p-4" />}
      {view.error !== null && <p className="mb-4 text-sm text-red-400">Failed: {view.error}</p>}
      {!view.loading && view.entries.length === 0 && view.error === null && (
        <p className="card p-5 text-sm text-slate-400">
          Nothing changed yet. Every change made here shows up on this page, with a way back to what was there before.
        </p>
      )}
      <div ref={list} className="flex flex-col gap-6 [overflow-anchor:none]">
        {days.map((day) => (
          <HistoryDaySection
            key={day.key}
            day={day}
            summaries={summaries}
            undoing={undoing}
            progressAt={undoing ? progressAt : null}
            offered={offered}
            onUndoSince={startUndoSince}
            onUndoRun={undoRun}
            onChanged={changed}
          />
        ))}
      </div>
      {view.skipped > 0 && (
        <p className="mt-4 text-xs text-slate-500">
          {view.skipped === 1 ? '1 damaged line' : `${view.skipped} damaged lines`} of the history could not be read and
          {view.skipped === 1 ? ' is' : ' are'} left out.
        </p>
      )}
      <div className="mt-5 flex justify-center">
        {view.loading && <Spinner size={16} className="text-slate-500" />}
        {!view.loading && view.entries.length < view.total && (
          <button type="button" className="btn-ghost titlebar-no-drag" data-testid="load-more" onClick={() => void loadMore()}>
            Load more ({view.total - view.entries.length} older)
          </button>
        )}
      </div>
    </PageFrame>
  );
}

export default HistoryPage;
