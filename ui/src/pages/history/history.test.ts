import { describe, expect, it } from 'vitest';
import type { JournalEntry } from '../../lib/journal';
import { flowSummaries, historyDays, shownEntries, undoSincePlan } from './historyDays';
import { changeLines } from './entryWords';
import { historyRows, runHeading, runUndoPlan, undoSinceOffered } from './historyRuns';
import { historyText } from './historyText';

// Local times, so the day a change falls on is the PC's own day whatever its time zone.
const at = (day: number, hour: number, minute = 0) => new Date(2027, 0, day, hour, minute).toISOString();
const NOW = new Date(2027, 0, 2, 23, 0);

function line(entry: string, time: string, more: Partial<JournalEntry> = {}): JournalEntry {
  return {
    entry,
    time,
    action: 'apply',
    ids: ['keyboard_fast'],
    outcome: 'ok',
    group: null,
    flow: null,
    freedBytes: null,
    changes: [],
    undoable: [],
    cannotUndo: [],
    priorUnknown: [],
    ...more,
  };
}

// Newest first, as the host answers.
const journal: JournalEntry[] = [
  line('e6', at(2, 22, 5), { action: 'undo', ids: ['menu_delay_off'] }),
  line('e5', at(2, 22, 4), {
    ids: ['keyboard_fast'],
    group: 'g1',
    flow: 'optimize',
    undoable: ['keyboard_fast'],
    changes: [
      { tweak: 'keyboard_fast', item: 'KeyboardDelay', before: '2', after: '0' },
      { tweak: 'keyboard_fast', item: 'KeyboardSpeed', before: '20', after: '31' },
    ],
  }),
  line('e4', at(2, 22, 3), { ids: ['nagle_off'], group: 'g1', flow: 'optimize', outcome: 'no network interface' }),
  line('e3', at(2, 22, 2), { action: 'restore_point', ids: [], group: 'g1', flow: 'optimize' }),
  line('e2', at(1, 9, 30), {
    ids: ['debloat_apps', 'menu_delay_off'],
    undoable: ['menu_delay_off', 'keyboard_fast'],
    cannotUndo: [{ tweak: 'debloat_apps', items: ['Microsoft.BingWeather'], note: 'Reinstall from the Microsoft Store' }],
  }),
  line('e1', new Date(2026, 11, 30, 8, 0).toISOString(), { action: 'cleanup', ids: ['clean_temp'], freedBytes: 512 * 1024 * 1024 }),
];

describe('the history as a timeline', () => {
  it('runs the entries together by local day, newest first, with words for each day', () => {
    const days = historyDays(journal, NOW);
    expect(days.map((d) => [d.label, d.entries.map((e) => e.entry)])).toEqual([
      ['Today', ['e6', 'e5', 'e4', 'e3']],
      ['Yesterday', ['e2']],
      ['Wednesday, 30 December 2026', ['e1']],
    ]);
  });

  it('counts the failed lines of each flow, so a partial flow stands out', () => {
    expect(Object.fromEntries(flowSummaries(journal))).toEqual({ g1: { flow: 'optimize', total: 3, failed: 1 } });
  });

  it.each([
    // index chosen → tweaks undone, newest first, each once
    [0, []],
    [1, ['keyboard_fast']],
    [3, ['keyboard_fast']],
    [4, ['keyboard_fast', 'menu_delay_off']],
    [5, ['keyboard_fast', 'menu_delay_off']],
  ])('undoing everything since entry %i brings back %j', (chosen, ids) => {
    expect(undoSincePlan(journal, chosen)).toEqual(ids);
  });

  it('names for each tweak undone the entry whose prior History shows', () => {
    const ids = undoSincePlan(journal, 5);
    const shown = shownEntries(journal, ids);
    expect(Object.keys(shown).sort()).toEqual([...ids].sort());
    for (const id of ids) expect(journal.find((e) => e.entry === shown[id])?.undoable).toContain(id);
  });

  it('copies as text by day and by run, with each change, its outcome and what it changed', () => {
    expect(historyText(journal, NOW)).toBe(
      [
        'ZYNE Zazevi history',
        '',
        'Today',
        '  22:05  Undid Remove menu delay: Done',
        '  Optimize now · 2 changes · 1 failed',
        '    22:04  Applied Fastest keyboard repeat: Done',
        '           KeyboardDelay: 2 → 0',
        '           KeyboardSpeed: 20 → 31',
        "    22:03  Applied Disable Nagle's algorithm: Failed: no network interface",
        '    22:02  Created a restore point: Done',
        '',
        'Yesterday',
        '  09:30  Applied Remove preinstalled bloatware, Remove menu delay: Done',
        '         Cannot be undone: Microsoft.BingWeather. Reinstall from the Microsoft Store',
        '',
        'Wednesday, 30 December 2026',
        '  08:00  Cleaned Temporary files: Done',
        '         512 MB freed',
        '',
      ].join('\n'),
    );
  });
});

// One Optimize now: its restore point, then 37 applies of which two failed, newest first.
const optimize: JournalEntry[] = [
  ...Array.from({ length: 37 }, (_, i) =>
    line(`o${36 - i}`, at(3, 10, 1), {
      ids: [`tweak_${36 - i}`],
      group: 'g9',
      flow: 'optimize',
      outcome: 36 - i === 4 || 36 - i === 20 ? 'boom' : 'ok',
      undoable: 36 - i === 4 || 36 - i === 20 ? [] : [`tweak_${36 - i}`],
    }),
  ),
  line('orp', at(3, 10, 0), { action: 'restore_point', ids: [], group: 'g9', flow: 'optimize' }),
];

describe('the history by run', () => {
  it('runs the lines of one flow together and leaves a change on its own as one row', () => {
    const rows = historyRows([line('solo', at(3, 11)), ...optimize, line('alone', at(3, 9), { group: 'g8', flow: 'reapply' })]);
    expect(rows.map((r) => (r.kind === 'run' ? `${r.key}:${r.entries.length}` : r.key))).toEqual(['solo', 'run-g9-orp:38', 'alone']);
  });

  it.each([
    ['optimize', optimize, 'Optimize now · 37 changes · 2 failed'],
    ['optimize', optimize.filter((e) => e.outcome === 'ok').slice(0, 1).concat(optimize.at(-1)!), 'Optimize now · 1 change'],
    ['gamemode', optimize.slice(0, 3), 'Game Mode · 3 changes'],
  ])('heads a %s run with its count and failures: %#', (flow, entries, heading) => {
    expect(runHeading(flow, entries)).toBe(heading);
  });

  it("undoes the run's own applies, newest first, each to the line whose prior it shows", () => {
    const plan = runUndoPlan(optimize);
    expect(plan.ids).toHaveLength(35);
    expect(plan.ids.slice(0, 3)).toEqual(['tweak_36', 'tweak_35', 'tweak_34']);
    expect(plan.ids).not.toContain('tweak_4');
    expect(plan.shown.tweak_36).toBe('o36');
  });

  it('offers "Undo everything since this" only where it brings something back, never on a revert or an undo', () => {
    const entries = [
      line('u', at(4, 9), { action: 'undo', ids: ['menu_delay_off'] }),
      line('r', at(4, 8), { action: 'revert' }),
      line('a', at(4, 7), { undoable: ['keyboard_fast'] }),
      line('r2', at(4, 6), { action: 'revert' }),
      line('c', at(4, 5), { action: 'cleanup', ids: ['clean_temp'] }),
    ];
    expect([...undoSinceOffered(entries)]).toEqual(['a', 'c']);
  });

  it('leaves out of the words a value that already was what the change wrote', () => {
    const changes = [
      { tweak: 'keyboard_fast', item: 'KeyboardDelay', before: '2', after: '0' },
      { tweak: 'keyboard_fast', item: 'KeyboardSpeed', before: '31', after: '31' },
    ];
    expect(changeLines({ changes })).toEqual(['KeyboardDelay: 2 → 0']);
  });
});
