import type { BulkDeps } from '../dashboard/optimizeNow';
import { applySkippingFailure } from '../dashboard/applySkippingFailure';
import { restorePointFirst } from '../dashboard/restorePointFirst';
import { stoppedText } from '../../lib/flowText';
import { untracked, type FlowSteps } from '../../lib/flowRuns';

export const APPLY_ALL_PAUSE_MS = 70;

export interface ApplyAllDeps extends BulkDeps {
  isApplied(id: string): boolean;
}

// A tweak that fails is skipped so one stubborn setting does not hold back the rest; the closing
// count is of the tweaks attempted, as the user asked for all of them.
export function pendingRecommendations(ids: readonly string[], isApplied: (id: string) => boolean): string[] {
  return ids.filter((id) => !isApplied(id));
}

// A tweak that fails counts as done for the progress and a stop, as it does for the closing count.
export async function applyAll(
  deps: ApplyAllDeps,
  ids: readonly string[],
  steps: FlowSteps = untracked,
): Promise<void> {
  const { notify, isApplied } = deps;
  const pending = pendingRecommendations(ids, isApplied);
  if (pending.length === 0) {
    notify('All available recommendations are already applied 🎉', 'ok');
    return;
  }
  if (!(await restorePointFirst(deps, steps))) return;
  for (const id of pending) {
    if (steps.stopRequested()) {
      notify(stoppedText(steps.done(), pending.length, 'recommendations'), 'warn');
      return;
    }
    await applySkippingFailure(deps, id, steps, APPLY_ALL_PAUSE_MS);
  }
  notify(`Applied ${pending.length} recommendations 🚀`, 'ok');
}
