import { stoppedText } from '../../lib/flowText';
import { untracked, type FlowSteps } from '../../lib/flowRuns';
import { planSize, type ProfilePlan } from '../../lib/profilePlan';
import { applySkippingFailure, revertSkippingFailure } from '../dashboard/applySkippingFailure';
import type { BulkApi, BulkDeps } from '../dashboard/optimizeNow';
import { restorePointFirst } from '../dashboard/restorePointFirst';

export const PROFILE_PAUSE_MS = 70;

export interface ProfileDeps extends BulkDeps {
  api: BulkApi & { revertTweak(id: string): Promise<unknown> };
}

// Carries out what an imported profile would change: a restore point first when the profile asks
// (and nothing without one), then the applies and the reverts one after another. A tweak that
// fails is skipped so the rest still run; a stop is honoured between two tweaks.
export async function runProfile(
  deps: ProfileDeps,
  plan: ProfilePlan,
  restorePoint: boolean,
  steps: FlowSteps = untracked,
): Promise<void> {
  const { notify } = deps;
  const total = planSize(plan);
  if (total === 0) {
    notify('Nothing to change: this PC is already as the profile wants', 'ok');
    return;
  }
  if (restorePoint && !(await restorePointFirst(deps, steps))) return;
  const work = [
    ...plan.toApply.map((id) => () => applySkippingFailure(deps, id, steps, PROFILE_PAUSE_MS)),
    ...plan.toRevert.map((id) => () => revertSkippingFailure(deps, id, steps, PROFILE_PAUSE_MS)),
  ];
  let held = 0;
  for (const step of work) {
    if (steps.stopRequested()) {
      notify(stoppedText(steps.done(), total, 'changes'), 'warn');
      return;
    }
    if (await step()) held += 1;
  }
  if (held === total) notify(total === 1 ? 'Profile applied: 1 change' : `Profile applied: ${total} changes`, 'ok');
  else notify(`Profile applied ${held} of ${total} changes`, 'warn');
}
