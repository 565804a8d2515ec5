import { isOk, type JournalEntry } from '../../lib/journal';

// The journal as a timeline: entries (newest first) in runs of one local calendar day each.

export interface HistoryDay {
  key: string;
  label: string;
  entries: JournalEntry[];
}

const weekdays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

function dayKey(at: Date): string {
  return `${at.getFullYear()}-${String(at.getMonth() + 1).padStart(2, '0')}-${String(at.getDate()).padStart(2, '0')}`;
}

// "Today", "Yesterday", else "Friday, 1 January 2027": the same words on every PC, whatever its
// language, as the rest of the page.
export function dayLabel(at: Date, now: Date): string {
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (dayKey(at) === dayKey(now)) return 'Today';
  if (dayKey(at) === dayKey(yesterday)) return 'Yesterday';
  return `${weekdays[at.getDay()]}, ${at.getDate()} ${months[at.getMonth()]} ${at.getFullYear()}`;
}

export function historyDays(entries: readonly JournalEntry[], now: Date = new Date()): HistoryDay[] {
  const days: HistoryDay[] = [];
  for (const entry of entries) {
    const at = new Date(entry.time);
    const key = dayKey(at);
    const last = days.at(-1);
    if (last?.key === key) last.entries.push(entry);
    else days.push({ key, label: dayLabel(at, now), entries: [entry] });
  }
  return days;
}

export interface FlowSummary {
  flow: string | null;
  total: number;
  failed: number;
}

export const sameSummary = (a: FlowSummary | undefined, b: FlowSummary | undefined) =>
  a === b || (a !== undefined && b !== undefined && a.flow === b.flow && a.total === b.total && a.failed === b.failed);

// Per group of the loaded entries: how many lines it has and how many of them failed, so a flow
// that only partly went through stands out on each of its lines.
export function flowSummaries(entries: readonly JournalEntry[]): Map<string, FlowSummary> {
  const out = new Map<string, FlowSummary>();
  for (const e of entries) {
    if (e.group === null) continue;
    const s = out.get(e.group) ?? { flow: e.flow, total: 0, failed: 0 };
    s.total += 1;
    if (!isOk(e)) s.failed += 1;
    out.set(e.group, s);
  }
  return out;
}

// The tweaks "Undo everything since this" brings back, newest first: those whose recorded prior
// state comes from the chosen entry or a later one. Each tweak once, at its newest place; a tweak
// applied before the chosen entry keeps that older change, since undoing it would go further back.
// The entry each of `ids` is undone to, as History shows it: the apply whose prior is the open one.
// Given to undo_tweak, which then refuses a prior from any other line.
export function shownEntries(entries: readonly JournalEntry[], ids: readonly string[]): Record<string, string> {
  const shown: Record<string, string> = {};
  for (const entry of entries) {
    for (const id of entry.undoable) if (ids.includes(id) && !(id in shown)) shown[id] = entry.entry;
  }
  return shown;
}

export function undoSincePlan(entries: readonly JournalEntry[], chosen: number): string[] {
  const ids: string[] = [];
  for (const entry of entries.slice(0, chosen + 1)) {
    if (entry.action !== 'apply') continue;
    for (const id of entry.undoable) if (!ids.includes(id)) ids.push(id);
  }
  return ids;
}
