import { api } from '../../lib/api';
import { errorText } from '../../lib/errorText';
import { sleep } from '../../lib/sleep';
import { appStore } from '../../store/appStore';

export const gameModeIds = [
  'gpu_scheduling',
  'game_mode',
  'gamedvr_off',
  'game_bar_off',
  'fse_off',
  'mmcss_games',
  'power_ultimate',
  'cpu_unpark',
  'power_throttling_off',
  'usb_suspend_off',
  'nagle_off',
  'net_throttling_off',
  'mouse_accel_off',
  'visual_performance',
] as const;

export const ACTIVATE_PAUSE_MS = 55;
export const DEACTIVATE_PAUSE_MS = 40;

export function activeCount(applied: Record<string, boolean>): number {
  return gameModeIds.filter((id) => applied[id] === true).length;
}

export function isGameModeOn(applied: Record<string, boolean>): boolean {
  return activeCount(applied) === gameModeIds.length;
}

// One command at a time; the first failure ends the run and what was done before stays recorded.
export async function switchGameMode(): Promise<void> {
  const { setStatus, notify } = appStore.getState();
  try {
    if (isGameModeOn(appStore.getState().appliedDedada)) {
      for (const id of gameModeIds) {
        await api.revertTweak(id);
        setStatus(id, false);
        await sleep(DEACTIVATE_PAUSE_MS);
      }
      notify('Game Mode deactivated', 'ok');
    } else {
      notify('Activating Game Mode, creating restore point…', 'ok');
      await api.createRestorePoint();
      // Sent to every id, also those already known as applied: the page's knowledge may be stale.
      for (const id of gameModeIds) {
        await api.applyTweak(id);
        setStatus(id, true);
        await sleep(ACTIVATE_PAUSE_MS);
      }
      notify('Game Mode activated 🎮', 'ok');
    }
  } catch (e) {
    notify(`Failed: ${errorText(e)}`, 'error');
  }
}
