import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryRouter } from '../../router';
import type { JournalEntry } from '../../lib/journal';
import { fake } from '../../test/fakeApi';
import { resetStore } from '../../test/resetStore';
import { HistoryPage } from './HistoryPage';
import { historyText, wholeHistoryText } from './historyText';

vi.mock('../../lib/api', async () => ({ api: (await import('../../test/fakeApi')).fake.api }));

beforeEach(() => {
  fake.reset();
  resetStore({});
});

const note =
  'PowerShell runs in Constrained Language Mode on this PC (an App Control or AppLocker policy), which refuses what reading the values from before a change needs: changes made here can be turned off, but not undone to the values you had';

describe('HistoryPage', () => {
  it("says once why this PC's values from before are not recorded", async () => {
    fake.answers.history = { ...fake.answers.history, languageModeNote: note };
    render(
      <MemoryRouter initialEntries={['/history']}>
        <HistoryPage />
      </MemoryRouter>,
    );
    expect((await screen.findByTestId('language-mode-note')).textContent).toBe(note);
  });

  it('says nothing of it where PowerShell runs in full language', async () => {
    render(
      <MemoryRouter initialEntries={['/history']}>
        <HistoryPage />
      </MemoryRouter>,
    );
    expect(await screen.findByText(/Nothing changed yet/)).toBeTruthy();
    expect(screen.queryByTestId('language-mode-note')).toBeNull();
  });
});

const optimizeLine = (n: number, more: Partial<JournalEntry> = {}): JournalEntry => ({
  entry: `e${n}`,
  time: new Date(2027, 0, 3, 10, 0, n).toISOString(),
  action: 'apply',
  ids: ['keyboard_fast'],
  outcome: 'ok',
  group: 'g1',
  flow: 'optimize',
  freedBytes: null,
  changes: [],
  undoable: ['keyboard_fast'],
  cannotUndo: [],
  priorUnknown: [],
  ...more,
});

describe('a flow in the history', () => {
  it('is one folded group whose heading button opens it', async () => {
    const entries = [...Array.from({ length: 37 }, (_, i) => optimizeLine(37 - i, i < 2 ? { outcome: 'boom' } : {})), optimizeLine(0, { action: 'restore_point', ids: [] })];
    fake.answers.history = { ...fake.answers.history, entries, total: entries.length };
    render(
      <MemoryRouter initialEntries={['/history']}>
        <HistoryPage />
      </MemoryRouter>,
    );
    const toggle = await screen.findByRole('button', { name: 'Optimize now · 37 changes · 2 failed' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(screen.getAllByRole('button', { name: /Undo this run/ })).toHaveLength(1);
    const group = screen.getByTestId('run-g1-e0');
    expect(within(group).queryAllByRole('heading', { level: 3 })).toHaveLength(1);
    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    expect(within(group).getAllByRole('heading', { name: /^Applied / })).toHaveLength(37);
  });
});

describe('a long history', () => {
  // 260 single changes, then one flow of three: the host's pages sliced from them.
  const all: JournalEntry[] = [
    ...Array.from({ length: 260 }, (_, i) => optimizeLine(1000 - i, { entry: `s${i}`, group: null, flow: null })),
    ...[0, 1, 2].map((i) => optimizeLine(10 - i, { entry: `f${i}` })),
  ];
  const serve = () => {
    const history = vi.spyOn(fake.api, 'history').mockImplementation(async (offset = 0, limit = 200) => ({
      ...fake.answers.history,
      entries: all.slice(offset, offset + limit),
      total: all.length,
    }));
    history.mockClear();
    return history;
  };

  it('loads the next 50 from where the page is, drawing only the new cards', async () => {
    const history = serve();
    // Each card's title is worded as it is drawn.
    const titled = vi.spyOn(await import('./entryWords'), 'entryTitle');
    render(
      <MemoryRouter initialEntries={['/history']}>
        <HistoryPage />
      </MemoryRouter>,
    );
    const more = await screen.findByRole('button', { name: 'Load more (213 older)' });
    const first = screen.getAllByRole('heading', { name: /^Applied / })[0];
    titled.mockClear();
    fireEvent.click(more);
    await screen.findByRole('button', { name: 'Load more (163 older)' });
    expect(new Set(titled.mock.calls.map(([entry]) => (entry as JournalEntry).entry)).size).toBe(50);
    expect(titled.mock.calls.every(([entry]) => Number((entry as JournalEntry).entry.slice(1)) >= 50)).toBe(true);
    expect(history.mock.calls.map((c) => c.join('+'))).toEqual(['0+50', '50+50']);
    expect(screen.getAllByRole('heading', { name: /^Applied / })).toHaveLength(100);
    expect(screen.getAllByRole('heading', { name: /^Applied / })[0]).toBe(first);
  });

  it('copies the whole history in pages, a flow under its heading', async () => {
    const history = serve();
    const copied = vi.spyOn(await import('../../lib/copyText'), 'copyText').mockResolvedValue();
    render(
      <MemoryRouter initialEntries={['/history']}>
        <HistoryPage />
      </MemoryRouter>,
    );
    fireEvent.click(await screen.findByRole('button', { name: /Copy as text/ }));
    await vi.waitFor(() => expect(copied).toHaveBeenCalledTimes(1));
    expect(history.mock.calls.map((c) => c.join('+'))).toEqual(['0+50', '0+200', '200+200']);
    const text = String(copied.mock.calls[0]![0]);
    expect(text.match(/Applied Fastest keyboard repeat/g)).toHaveLength(263);
    expect(text).toContain('  Optimize now · 3 changes\n    ');
  });
});

describe('the history as text, page by page', () => {
  it('is the text of the whole history at once, with a day and a run that go on across pages', async () => {
    const day = (d: number, n: number) => new Date(2027, 0, d, 10, 0, n).toISOString();
    const entries: JournalEntry[] = [
      ...Array.from({ length: 190 }, (_, i) => optimizeLine(0, { entry: `a${i}`, group: null, flow: null, time: day(3, 59 - (i % 60)) })),
      ...Array.from({ length: 20 }, (_, i) => optimizeLine(0, { entry: `r${i}`, group: 'g9', outcome: i === 7 ? 'boom' : 'ok', time: day(2, 59 - i) })),
      ...Array.from({ length: 230 }, (_, i) => optimizeLine(0, { entry: `b${i}`, group: null, flow: null, action: 'revert', time: day(1, 59 - (i % 60)) })),
    ];
    vi.spyOn(fake.api, 'history').mockImplementation(async (offset = 0, limit = 200) => ({
      ...fake.answers.history,
      entries: entries.slice(offset, offset + limit),
      total: entries.length,
    }));
    const now = new Date(2027, 0, 3, 12);
    const text = await wholeHistoryText(entries.length, now);
    expect(text).toBe(historyText(entries, now));
    expect(text).toContain('  Optimize now · 20 changes · 1 failed\n');
  });
});
