import { errorText } from '../../lib/errorText';
import type { BulkDeps } from './optimizeNow';

// The first step of a flow that changes many settings: without a restore point nothing is
// changed, and the user is told why. Answers whether the flow may go on.
export async function restorePointFirst({ api, notify }: Pick<BulkDeps, 'api' | 'notify'>): Promise<boolean> {
  notify('Creating restore point…', 'ok');
  try {
    await api.createRestorePoint();
    return true;
  } catch (error) {
    notify(`Failed: ${errorText(error)}`, 'error');
    return false;
  }
}
