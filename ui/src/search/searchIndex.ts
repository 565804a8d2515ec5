import { categories, dedada, findCategory } from '../catalogue';
import { tweakDescription } from '../catalogue/descriptions';
import { changeTerms } from './changeTerms';
import { score, wordsOf, type Field } from './match';

export type HitKind = 'tweak' | 'cleanup' | 'page';

export interface Hit {
  kind: HitKind;
  // The tweak's or cleanup's id, or the page's route.
  id: string;
  title: string;
  detail: string;
  route: string;
}

interface Entry extends Hit {
  fields: Field[];
}

const pages: Hit[] = [
  { kind: 'page', id: '/', title: 'Dashboard', detail: 'Optimize now, live CPU and memory', route: '/' },
  { kind: 'page', id: '/gamemode', title: 'Game Mode', detail: 'Every gaming tweak at once', route: '/gamemode' },
  { kind: 'page', id: '/history', title: 'History', detail: 'Every change, and undo', route: '/history' },
  { kind: 'page', id: '/all', title: 'All tweaks', detail: 'Every tweak with filters', route: '/all' },
  { kind: 'page', id: '/settings', title: 'Settings', detail: 'Restore points, profiles', route: '/settings' },
  ...categories.map((c) => ({ kind: 'page' as const, id: `/c/${c.id}`, title: c.name, detail: c.desc, route: `/c/${c.id}` })),
];

function buildEntries(): Entry[] {
  const entries: Entry[] = dedada.map((t) => ({
    kind: t.action ? 'cleanup' : 'tweak',
    id: t.id,
    title: t.name,
    detail: findCategory(t.category)?.name ?? '',
    route: `/c/${t.category}`,
    fields: [
      { words: wordsOf(t.name), weight: 4 },
      { words: [t.id, ...wordsOf(t.id)], weight: 3 },
      { words: (changeTerms[t.id] ?? []).flatMap((term) => [term.toLowerCase(), ...wordsOf(term)]), weight: 3 },
      { words: wordsOf(tweakDescription(t.id)), weight: 1 },
    ],
  }));
  for (const p of pages) {
    entries.push({ ...p, fields: [{ words: wordsOf(p.title), weight: 5 }, { words: wordsOf(p.detail), weight: 1 }] });
  }
  return entries;
}

let entries: Entry[] | undefined;

// The best hits for what the user typed, best first; entries that tie keep the catalogue's order.
export function search(text: string, limit = 12): Hit[] {
  entries ??= buildEntries();
  const query = wordsOf(text);
  if (query.length === 0) return pages.slice(0, limit);
  return entries
    .map((entry, order) => ({ entry, order, fit: score(query, entry.fields) }))
    .filter((r) => r.fit > 0)
    .sort((a, b) => b.fit - a.fit || a.order - b.order)
    .slice(0, limit)
    .map(({ entry: { fields: _fields, ...hit } }) => hit);
}
