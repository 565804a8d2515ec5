import { cannotUndoText } from '../../components/CannotUndoNote';
import { stepName } from '../../lib/flowText';
import type { JournalEntry } from '../../lib/journal';
import { changeLines, entryTitle, flowLabel, freedText, outcomeText, timeText } from './entryWords';
import { historyDays } from './historyDays';

// The history as plain text for a support question or the user's own notes: one block per day,
// one line per change with its time and outcome, and under it what it changed.
function entryLines(entry: JournalEntry): string[] {
  const flow = entry.flow === null ? '' : ` (${flowLabel(entry.flow)})`;
  const lines = [`  ${timeText(entry.time)}  ${entryTitle(entry)}${flow}: ${outcomeText(entry)}`];
  const more = (text: string) => lines.push(`         ${text}`);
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
    for (const entry of day.entries) out.push(...entryLines(entry));
  }
  return `${out.join('\n')}\n`;
}
