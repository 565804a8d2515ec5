import { api } from '../../lib/api';
import { errorText } from '../../lib/errorText';
import { appStore } from '../../store/appStore';

export async function createRestorePoint(): Promise<void> {
  const { notify } = appStore.getState();
  try {
    await api.createRestorePoint();
    notify('Restore point created ✓', 'ok');
  } catch (e) {
    notify(`Failed: ${errorText(e)}`, 'error');
  }
}
