import { errorText } from '../../lib/errorText';
import { untracked, type FlowSteps } from '../../lib/flowRuns';
import type { BulkDeps } from './optimizeNow';

// The first step of a flow that changes many settings: without a restore point nothing is
// changed, and the user is told why. Answers whether the flow may go on.
export async function restorePointFirst(
  { api, notify }: Pick<BulkDeps, 'api' | 'notify'>,
  steps: Pick<FlowSteps, 'begin'> = untracked,
): Promise<boolean> {
  notify('Creating restore point…', 'ok');
  try {
    steps.begin('Creating restore point…');
    await api.createRestorePoint();
    return true;
  } catch (error) {
    notify(`Failed: ${errorText(error)}`, 'error');
    return false;
  }
}
