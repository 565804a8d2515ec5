import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeBulk } from '../dashboard/fakeBulk';
import { APPLY_ALL_PAUSE_MS, applyAll } from './applyAll';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const FIVE = ['gpu_scheduling', 'gamedvr_off', 'game_mode', 'power_ultimate', 'cpu_unpark'];

async function runApplyAll(ids: string[], known: string[], failing: string[] = []) {
  const fake = fakeBulk(failing);
  const applied = new Set(known);
  const run = applyAll({ ...fake, isApplied: (id) => applied.has(id) }, ids);
  await vi.runAllTimersAsync();
  await run;
  return fake.log;
}

describe('applyAll', () => {
  it('only says so when everything is already applied', async () => {
    expect(await runApplyAll(FIVE, FIVE)).toEqual(['toast ok: All available recommendations are already applied 🎉']);
  });

  it('makes a restore point, then sends only the pending entries in order', async () => {
    expect(await runApplyAll(FIVE, ['gamedvr_off', 'cpu_unpark'])).toEqual([
      'toast ok: Creating restore point…',
      'create_restore_point',
      'apply_tweak gpu_scheduling',
      'status gpu_scheduling=true',
      'apply_tweak game_mode',
      'status game_mode=true',
      'apply_tweak power_ultimate',
      'status power_ultimate=true',
      'toast ok: Applied 3 recommendations 🚀',
    ]);
  });

  it('skips failed tweaks silently and still counts them in the closing toast', async () => {
    const log = await runApplyAll(FIVE, [], ['apply_tweak gamedvr_off', 'apply_tweak power_ultimate']);
    expect(log.filter((e) => e.startsWith('apply_tweak'))).toHaveLength(5);
    expect(log.filter((e) => e.startsWith('status'))).toEqual([
      'status gpu_scheduling=true',
      'status game_mode=true',
      'status cpu_unpark=true',
    ]);
    expect(log.filter((e) => e.startsWith('toast'))).toEqual([
      'toast ok: Creating restore point…',
      'toast ok: Applied 5 recommendations 🚀',
    ]);
  });

  it('sends no tweak when the restore point cannot be made', async () => {
    expect(await runApplyAll(FIVE, [], ['create_restore_point'])).toEqual([
      'toast ok: Creating restore point…',
      'create_restore_point',
      'toast error: Failed: boom create_restore_point',
    ]);
  });

  it('pauses after a recorded tweak but goes straight on after a failed one', async () => {
    const fake = fakeBulk(['apply_tweak gpu_scheduling']);
    const run = applyAll({ ...fake, isApplied: () => false }, FIVE.slice(0, 3));
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.log.slice(2)).toEqual([
      'apply_tweak gpu_scheduling',
      'apply_tweak gamedvr_off',
      'status gamedvr_off=true',
    ]);
    await vi.advanceTimersByTimeAsync(APPLY_ALL_PAUSE_MS - 1);
    expect(fake.log).toHaveLength(5);
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.log[5]).toBe('apply_tweak game_mode');
    await vi.runAllTimersAsync();
    await run;
  });
});
