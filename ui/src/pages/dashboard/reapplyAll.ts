import { stoppedText } from '../../lib/flowText';
import { untracked, type FlowSteps } from '../../lib/flowRuns';
import { applySkippingFailure } from './applySkippingFailure';
import type { BulkDeps } from './optimizeNow';
import { restorePointFirst } from './restorePointFirst';

export const REAPPLY_PAUSE_MS = 70;

export interface ReapplyDeps extends BulkDeps {
  // Reads the given tweaks again, so the card shows what holds after the run.
  detect(ids: readonly string[]): Promise<unknown>;
}

export function changedBackText(count: number): string {
  return count === 1 ? '1 tweak was changed back' : `${count} tweaks were changed back`;
}

// Like the other bulk flows it makes a restore point first and changes nothing without one. A
// tweak that fails is skipped so the rest still go back, and the closing toast says how many held.
// After a stop the tweaks are read again all the same, so the card shows what is still changed back.
export async function reapplyAll(deps: ReapplyDeps, ids: readonly string[], steps: FlowSteps = untracked): Promise<void> {
  const { notify, detect } = deps;
  if (ids.length === 0) return;
  if (!(await restorePointFirst(deps, steps))) return;
  let done = 0;
  let stopped = false;
  for (const id of ids) {
    if (steps.stopRequested()) {
      stopped = true;
      break;
    }
    if (await applySkippingFailure(deps, id, steps, REAPPLY_PAUSE_MS)) done += 1;
  }
  await detect(ids);
  if (stopped) notify(stoppedText(steps.done(), ids.length, 'tweaks'), 'warn');
  else if (done === ids.length) notify(done === 1 ? 'Re-applied 1 tweak' : `Re-applied ${done} tweaks`, 'ok');
  else notify(`Re-applied ${done} of ${ids.length} tweaks`, 'warn');
}
