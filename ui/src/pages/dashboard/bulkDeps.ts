import { api } from '../../lib/api';
import { sleep } from '../../lib/sleep';
import { appStore } from '../../store/appStore';
import type { BulkDeps } from './optimizeNow';

// Read at call time so a run keeps recording into the one store after its page is gone.
export function bulkDeps(): BulkDeps {
  const { setStatus, notify } = appStore.getState();
  return { api, setStatus, notify, sleep };
}
