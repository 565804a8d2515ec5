import { cannotUndoText } from '../../components/CannotUndoNote';
import { api } from '../../lib/api';
import { stepName } from '../../lib/flowText';
import type { JournalEntry } from '../../lib/journal';
import { changeLines, entryTitle, flowLabel, freedText, outcomeText, timeText } from './entryWords';
import { historyDays } from './historyDays';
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

export function historyText(entries: readonly JournalEntry[], now: Date = new Date()): string {
  const out = ['ZYNE Zazevi history'];
  for (const day of historyDays(entries, now)) {
    out.push('', day.label);
    for (const row of historyRows(day.entries)) {
      if (row.kind === 'run') {
        out.push(`  ${runHeading(row.flow, row.entries)}`);
        for (const entry of row.entries) out.push(...entryLines(entry, '  '));
      } else {
        out.push(...entryLines(row.entry));
      }
    }
  }
  return `${out.join('\n')}\n`;
}

export const COPY_PAGE = 200;

// Every entry of the journal, newest first, asked for in pages of COPY_PAGE: each question is a
// short one for the host, and the page's thread is free between answers.
export async function wholeHistory(total: number): Promise<JournalEntry[]> {
  const entries: JournalEntry[] = [];
  let known = total;
  while (entries.length < known) {
    const page = await api.history(entries.length, COPY_PAGE);
    if (page.entries.length === 0) break;
    entries.push(...page.entries);
    known = page.total;
  }
  return entries;
}
