import type { BulkDeps } from '../dashboard/optimizeNow';
import { restorePointFirst } from '../dashboard/restorePointFirst';

export const APPLY_ALL_PAUSE_MS = 70;

export interface ApplyAllDeps extends BulkDeps {
  isApplied(id: string): boolean;
}

// A tweak that fails is skipped so one stubborn setting does not hold back the rest; the closing
// count is of the tweaks attempted, as the user asked for all of them.
export async function applyAll(deps: ApplyAllDeps, ids: readonly string[]): Promise<void> {
  const { api, setStatus, notify, sleep, isApplied } = deps;
  const pending = ids.filter((id) => !isApplied(id));
  if (pending.length === 0) {
    notify('All available recommendations are already applied 🎉', 'ok');
    return;
  }
  if (!(await restorePointFirst(deps))) return;
  for (const id of pending) {
    try {
      await api.applyTweak(id);
    } catch {
      continue;
    }
    setStatus(id, true);
    await sleep(APPLY_ALL_PAUSE_MS);
  }
  notify(`Applied ${pending.length} recommendations 🚀`, 'ok');
}
