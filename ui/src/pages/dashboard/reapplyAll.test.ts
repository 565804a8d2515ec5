import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flowRuns, requestStop, startFlowRun } from '../../lib/flowRuns';
import { fakeBulk } from './fakeBulk';
import { changedBackText, reapplyAll } from './reapplyAll';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

async function runReapplyAll(ids: string[], failing: string[] = []) {
  const fake = fakeBulk(failing);
  const detect = async (asked: readonly string[]) => fake.log.push(`detect ${asked.join(',')}`);
  const run = reapplyAll({ ...fake, detect }, ids);
  await vi.runAllTimersAsync();
  await run;
  return fake.log;
}

describe('reapplyAll', () => {
  it('makes a restore point, re-applies in order and reads the tweaks again', async () => {
    expect(await runReapplyAll(['nagle_off', 'telemetry_off'])).toEqual([
      'toast ok: Creating restore point…',
      'create_restore_point',
      'apply_tweak nagle_off',
      'status nagle_off=true',
      'apply_tweak telemetry_off',
      'status telemetry_off=true',
      'detect nagle_off,telemetry_off',
      'toast ok: Re-applied 2 tweaks',
    ]);
  });

  it('changes nothing without a restore point', async () => {
    expect(await runReapplyAll(['nagle_off'], ['create_restore_point'])).toEqual([
      'toast ok: Creating restore point…',
      'create_restore_point',
      'toast error: Failed: boom create_restore_point',
    ]);
  });

  it('skips a tweak that fails and says how many held', async () => {
    const log = await runReapplyAll(['nagle_off', 'telemetry_off', 'fse_off'], ['apply_tweak telemetry_off']);
    expect(log).not.toContain('status telemetry_off=true');
    expect(log.slice(-2)).toEqual(['detect nagle_off,telemetry_off,fse_off', 'toast warn: Re-applied 2 of 3 tweaks']);
  });

  it('stops between two tweaks when asked, still reads them all again and reports the progress', async () => {
    const fake = fakeBulk([]);
    const detect = async (asked: readonly string[]) => fake.log.push(`detect ${asked.join(',')}`);
    const run = startFlowRun('reapply', 'Re-applying…', 3);
    const steps: string[] = [];
    const apply = fake.api.applyTweak;
    fake.api.applyTweak = (id) => {
      steps.push(flowRuns.getState().runs[0].current);
      if (id === 'telemetry_off') requestStop(run.id);
      return apply(id);
    };
    const flow = reapplyAll({ ...fake, detect }, ['nagle_off', 'telemetry_off', 'fse_off'], run);
    await vi.runAllTimersAsync();
    await flow;
    run.end();
    expect(fake.log).not.toContain('apply_tweak fse_off');
    expect(fake.log.slice(-2)).toEqual([
      'detect nagle_off,telemetry_off,fse_off',
      'toast warn: Stopped after 2 of 3 tweaks',
    ]);
    expect(steps).toEqual(["Disable Nagle's algorithm", 'Disable telemetry']);
  });

  it('does nothing for an empty list', async () => {
    expect(await runReapplyAll([])).toEqual([]);
  });

  it.each([
    [1, '1 tweak was changed back'],
    [2, '2 tweaks were changed back'],
  ])('words a count of %i as "%s"', (count, text) => {
    expect(changedBackText(count)).toBe(text);
  });
});
