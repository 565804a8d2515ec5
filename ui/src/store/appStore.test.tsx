import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastHost } from '../app/ToastHost';
import { findTweak, type TweakRecord } from '../catalogue';
import { fake } from '../test/fakeApi';
import { recordToasts } from '../test/recordToasts';
import { resetStore } from '../test/resetStore';
import { appStore } from './appStore';

vi.mock('../lib/api', async () => ({ api: (await import('../test/fakeApi')).fake.api }));

const nagle = findTweak('nagle_off') as TweakRecord;
const temp = findTweak('clean_temp') as TweakRecord;
const state = () => appStore.getState();

beforeEach(() => {
  fake.reset();
  resetStore();
});
afterEach(() => vi.useRealTimers());

describe('toggleTweak', () => {
  it.each([
    { known: undefined, fail: false, op: 'applyTweak:nagle_off', after: true, toast: "Disable Nagle's algorithm applied", kind: 'ok' },
    { known: false, fail: false, op: 'applyTweak:nagle_off', after: true, toast: "Disable Nagle's algorithm applied", kind: 'ok' },
    { known: true, fail: false, op: 'revertTweak:nagle_off', after: false, toast: "Disable Nagle's algorithm reverted", kind: 'ok' },
    { known: undefined, fail: true, op: 'applyTweak:nagle_off', after: undefined, toast: 'Failed: unknown tweak: nagle_off', kind: 'error' },
    { known: true, fail: true, op: 'revertTweak:nagle_off', after: true, toast: 'Failed: unknown tweak: nagle_off', kind: 'error' },
  ])('known $known, failing $fail → $op, then $after', async ({ known, fail, op, after, toast, kind }) => {
    if (known !== undefined) state().setStatus('nagle_off', known);
    if (fail) fake.failOn(op.split(':')[0] as string, 'unknown tweak: nagle_off');
    const toasts = recordToasts();
    await state().toggleTweak(nagle);
    expect(fake.ops()).toEqual([op]);
    expect(state().appliedDedada.nagle_off).toBe(after);
    expect(state().busy.nagle_off).toBe(false);
    expect(toasts).toEqual([{ message: toast, kind }]);
  });

  it('marks the tweak busy while in flight and ignores a second click meanwhile', async () => {
    const toasts = recordToasts();
    const release = fake.hold();
    const first = state().toggleTweak(nagle);
    expect(state().busy.nagle_off).toBe(true);
    const second = state().toggleTweak(nagle);
    release();
    await Promise.all([first, second]);
    expect(fake.ops()).toEqual(['applyTweak:nagle_off']);
    expect(toasts).toHaveLength(1);
    expect(state().busy.nagle_off).toBe(false);
  });

  it('keeps entries of completions that arrive out of order', async () => {
    const release = fake.hold();
    const runs = ['nagle_off', 'game_mode', 'fse_off'].map((id) => state().toggleTweak(findTweak(id) as TweakRecord));
    release();
    await Promise.all(runs);
    expect(state().appliedDedada).toEqual({ nagle_off: true, game_mode: true, fse_off: true });
  });
});

describe('runAction', () => {
  it.each([
    [{ freed_mb: 512 }, 'Temporary files cleaned, 512 MB freed 🧹'],
    [{ freed_mb: 0 }, 'Temporary files cleaned 🧹'],
    [{}, 'Temporary files cleaned 🧹'],
  ])('answer %j → "%s"', async (answer, message) => {
    fake.answers.cleanup = answer;
    const toasts = recordToasts();
    await state().runAction(temp);
    expect(fake.calls.map((c) => c.arg)).toEqual([['clean_temp']]);
    expect(toasts).toEqual([{ message, kind: 'ok' }]);
    expect(state().appliedDedada).toEqual({});
    expect(state().busy.clean_temp).toBe(false);
  });

  it('reports a failure and frees the action again', async () => {
    fake.failOn('runCleanup', 'access denied');
    const toasts = recordToasts();
    await state().runAction(temp);
    expect(toasts).toEqual([{ message: 'Failed: access denied', kind: 'error' }]);
    expect(state().busy.clean_temp).toBe(false);
  });
});

describe('loadStatus', () => {
  it.each([
    { before: undefined, answer: true, fail: false, after: true },
    { before: true, answer: false, fail: false, after: false },
    { before: undefined, answer: true, fail: true, after: undefined },
    { before: true, answer: false, fail: true, after: true },
  ])('before $before, answer $answer, failing $fail → $after', async ({ before, answer, fail, after }) => {
    if (before !== undefined) state().setStatus('nagle_off', before);
    fake.answers.status = { nagle_off: answer };
    if (fail) fake.failOn('dedadAtatus', 'invalid args');
    const toasts = recordToasts();
    await state().loadStatus('nagle_off');
    expect(state().appliedDedada.nagle_off).toBe(after);
    expect(toasts).toEqual([]);
  });
});

describe('notify', () => {
  it.each([
    { second: 'B', shownAt3200: 'B', shownAt4199: 'B', shownAt4200: null },
    { second: 'A', shownAt3200: null, shownAt4199: null, shownAt4200: null },
  ])('"A", then "$second" 1 s later', ({ second, shownAt3200, shownAt4199, shownAt4200 }) => {
    vi.useFakeTimers();
    state().notify('A');
    vi.advanceTimersByTime(1000);
    state().notify(second, 'warn');
    const shown = () => state().toast?.message ?? null;
    vi.advanceTimersByTime(2200);
    expect(shown()).toBe(shownAt3200);
    vi.advanceTimersByTime(999);
    expect(shown()).toBe(shownAt4199);
    vi.advanceTimersByTime(1);
    expect(shown()).toBe(shownAt4200);
  });

  it('gives a toast of an unknown kind the look of an ok toast', () => {
    const look = (kind: string) => {
      act(() => state().notify('Saved', kind));
      const { container, unmount } = render(<ToastHost />);
      const html = container.querySelector('svg')?.outerHTML;
      unmount();
      return html;
    };
    expect(look('ok')).toBeDefined();
    expect(look('celebrate')).toBe(look('ok'));
    expect(look('error')).not.toBe(look('ok'));
  });
});

describe('undoTweak', () => {
  it.each([
    { fail: undefined, outcome: 'undone', after: false, toast: "Disable Nagle's algorithm undone to before", kind: 'ok' },
    {
      fail: 'no prior state is recorded for nagle_off',
      outcome: 'no_prior',
      after: true,
      toast: "No earlier state of Disable Nagle's algorithm is recorded: turn it off instead",
      kind: 'warn',
    },
    {
      fail: 'the recorded prior state of nagle_off is damaged',
      outcome: 'failed',
      after: true,
      toast: 'Failed: the recorded prior state of nagle_off is damaged',
      kind: 'error',
    },
  ])('answered $fail → $outcome', async ({ fail, outcome, after, toast, kind }) => {
    state().setStatus('nagle_off', true);
    if (fail) fake.failOn('undoTweak', fail);
    const toasts = recordToasts();
    expect(await state().undoTweak(nagle)).toBe(outcome);
    expect(fake.ops()).toEqual(['undoTweak:nagle_off']);
    expect(state().appliedDedada.nagle_off).toBe(after);
    expect(state().busy.nagle_off).toBe(false);
    expect(toasts).toEqual([{ message: toast, kind }]);
  });

  it('turns the tweak off with its revert whatever the record says', async () => {
    await state().revertTweak(nagle);
    expect(fake.ops()).toEqual(['revertTweak:nagle_off']);
    expect(state().appliedDedada.nagle_off).toBe(false);
  });
});
