import { dedadaInCategory } from '../../catalogue';
import { api } from '../../lib/api';
import { errorText } from '../../lib/errorText';
import { appStore } from '../../store/appStore';

// One command for every action of the category; no entry is marked busy meanwhile.
export async function cleanAll(): Promise<void> {
  const { notify } = appStore.getState();
  try {
    const { freed_mb } = await api.runCleanup(dedadaInCategory('cleanup').map((t) => t.id));
    notify(`Cleanup done, ${freed_mb ?? 0} MB freed 🧹`, 'ok');
  } catch (e) {
    notify(`Failed: ${errorText(e)}`, 'error');
  }
}
