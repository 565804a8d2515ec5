import { cannotUndoText } from '../../components/CannotUndoNote';
import { api } from '../../lib/api';
import { stepName } from '../../lib/flowText';
import type { JournalEntry } from '../../lib/journal';
import { changeLines, entryTitle, flowLabel, freedText, outcomeText, timeText } from './entryWords';
import { historyDays, type HistoryDay } from './historyDays';
import { historyRows, runHeading } from './historyRuns';

// The history as plain text for a support question or the user's own notes: one block per day,
// one line per change with its time and outcome, and under it what it changed; a flow's changes
// under its heading, as the page shows them.
function entryLines(entry: JournalEntry, indent = ''): string[] {
  const flow = entry.flow === null || indent !== '' ? '' : ` (${flowLabel(entry.flow)})`;
  const lines = [`${indent}  ${timeText(entry.time)}  ${entryTitle(entry)}${flow}: ${outcomeText(entry)}`];
  const more = (text: string) => lines.push(`${indent}         ${text}`);
  for (const change of changeLines(entry)) more(change);
  const freed = freedText(entry.freedBytes);
  if (freed) more(freed);
  for (const c of entry.cannotUndo) more(cannotUndoText(c.items, c.note).trim());
  for (const id of entry.priorUnknown) more(`Earlier state of ${stepName(id)} not recorded`);
  return lines;
}

function dayLines(day: HistoryDay): string[] {
  const out = ['', day.label];
  for (const row of historyRows(day.entries)) {
    if (row.kind === 'run') {
      out.push(`  ${runHeading(row.flow, row.entries)}`);
      for (const entry of row.entries) out.push(...entryLines(entry, '  '));
    } else {
      out.push(...entryLines(row.entry));
    }
  }
  return out;
}

const HEADING = 'ZYNE Zazevi history';

export function historyText(entries: readonly JournalEntry[], now: Date = new Date()): string {
  return `${[HEADING, ...historyDays(entries, now).flatMap(dayLines)].join('\n')}\n`;
}

export const COPY_PAGE = 200;

// The text of the whole journal, asked for in pages of COPY_PAGE and written a page at a time:
// each question is a short one for the host, each page's days are worded as it comes (all but
// the last, which the next page may go on with), and the page's thread is free between answers.
export async function wholeHistoryText(total: number, now: Date = new Date()): Promise<string> {
  const out = [HEADING];
  let pending: JournalEntry[] = [];
  let fetched = 0;
  let known = total;
  while (fetched < known) {
    const page = await api.history(fetched, COPY_PAGE);
    if (page.entries.length === 0) break;
    fetched += page.entries.length;
    known = page.total;
    const days = historyDays([...pending, ...page.entries], now);
    pending = fetched < known ? (days.pop()?.entries ?? []) : [];
    for (const day of days) out.push(...dayLines(day));
  }
  for (const day of historyDays(pending, now)) out.push(...dayLines(day));
  return `${out.join('\n')}\n`;
}
