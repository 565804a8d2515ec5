import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { requestStop, startFlowRun } from '../../lib/flowRuns';
import type { ProfilePlan } from '../../lib/profilePlan';
import { fakeBulk } from '../dashboard/fakeBulk';
import { runProfile, type ProfileDeps } from './runProfile';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function profileDeps(failing: string[] = []): ProfileDeps & { log: string[] } {
  const fake = fakeBulk(failing);
  const revertTweak = (id: string) => {
    fake.log.push(`revert_tweak ${id}`);
    return failing.includes(`revert_tweak ${id}`) ? Promise.reject(`boom revert_tweak ${id}`) : Promise.resolve(null);
  };
  return { ...fake, api: { ...fake.api, revertTweak } };
}

const plan: ProfilePlan = { toApply: ['nagle_off', 'fse_off'], toRevert: ['game_mode'], asWanted: ['telemetry_off'] };

async function run(deps: ProfileDeps, restorePoint: boolean, chosen: ProfilePlan = plan) {
  const flow = runProfile(deps, chosen, restorePoint);
  await vi.runAllTimersAsync();
  await flow;
}

describe('runProfile', () => {
  it('makes a restore point when the profile asks, then applies and reverts only what differs', async () => {
    const deps = profileDeps();
    await run(deps, true);
    expect(deps.log).toEqual([
      'toast ok: Creating restore point…',
      'create_restore_point',
      'apply_tweak nagle_off',
      'status nagle_off=true',
      'apply_tweak fse_off',
      'status fse_off=true',
      'revert_tweak game_mode',
      'status game_mode=false',
      'toast ok: Profile applied: 3 changes',
    ]);
  });

  it('makes no restore point when the profile does not ask for one', async () => {
    const deps = profileDeps();
    await run(deps, false);
    expect(deps.log[0]).toBe('apply_tweak nagle_off');
  });

  it('changes nothing when the restore point fails', async () => {
    const deps = profileDeps(['create_restore_point']);
    await run(deps, true);
    expect(deps.log.slice(-1)).toEqual(['toast error: Failed: boom create_restore_point']);
    expect(deps.log.filter((l) => l.startsWith('apply_tweak') || l.startsWith('revert_tweak'))).toEqual([]);
  });

  it('goes on past a failing tweak and says how many held', async () => {
    const deps = profileDeps(['revert_tweak game_mode']);
    await run(deps, false);
    expect(deps.log).not.toContain('status game_mode=false');
    expect(deps.log.at(-1)).toBe('toast warn: Profile applied 2 of 3 changes');
  });

  it('runs nothing when all is already as wanted', async () => {
    const deps = profileDeps();
    await run(deps, true, { toApply: [], toRevert: [], asWanted: ['nagle_off'] });
    expect(deps.log).toEqual(['toast ok: Nothing to change: this PC is already as the profile wants']);
  });

  it('stops between two tweaks and reports the progress', async () => {
    const deps = profileDeps();
    const steps = startFlowRun('profile', 'Applying profile…', 3);
    const apply = deps.api.applyTweak;
    deps.api.applyTweak = (id) => {
      if (id === 'fse_off') requestStop(steps.id);
      return apply(id);
    };
    const flow = runProfile(deps, plan, false, steps);
    await vi.runAllTimersAsync();
    await flow;
    steps.end();
    expect(deps.log).not.toContain('revert_tweak game_mode');
    expect(deps.log.at(-1)).toBe('toast warn: Stopped after 2 of 3 changes');
  });
});
