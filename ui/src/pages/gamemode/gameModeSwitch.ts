import { api } from '../../lib/api';
import { inFlowGroup } from '../../lib/flowGroup';
import { errorText } from '../../lib/errorText';
import { stepName, stoppedText } from '../../lib/flowText';
import { untracked, type FlowSteps } from '../../lib/flowRuns';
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

// Sends the one command for each id, one at a time; false when a stop was asked for first.
async function eachInTurn(
  steps: FlowSteps,
  send: (id: string) => Promise<unknown>,
  record: (id: string) => void,
  pauseMs: number,
): Promise<boolean> {
  for (const id of gameModeIds) {
    if (steps.stopRequested()) return false;
    steps.begin(stepName(id));
    await send(id);
    record(id);
    steps.advance();
    await sleep(pauseMs);
  }
  return true;
}

// The first failure ends the run and what was done before stays recorded; so does a stop, which
// takes effect once the tweak in flight is recorded.
// The run is one group of the journal; only activating applies, so only it names its tweaks.
export function switchGameMode(steps: FlowSteps = untracked): Promise<void> {
  const on = isGameModeOn(appStore.getState().appliedDedada);
  return inFlowGroup(api, 'gamemode', on ? [] : gameModeIds, (group) => switchInGroup(steps, on, group));
}

async function switchInGroup(steps: FlowSteps, on: boolean, group: string | undefined): Promise<void> {
  const { setStatus, notify } = appStore.getState();
  const stopped = () => notify(stoppedText(steps.done(), gameModeIds.length, 'Game Mode tweaks'), 'warn');
  try {
    if (on) {
      if (!(await eachInTurn(steps, (id) => api.revertTweak(id, group), (id) => setStatus(id, false), DEACTIVATE_PAUSE_MS))) return stopped();
      notify('Game Mode deactivated', 'ok');
    } else {
      notify('Activating Game Mode, creating restore point…', 'ok');
      steps.begin('Creating restore point…');
      await api.createRestorePoint(group);
      // Sent to every id, also those already known as applied: the page's knowledge may be stale.
      if (!(await eachInTurn(steps, (id) => api.applyTweak(id, group), (id) => setStatus(id, true), ACTIVATE_PAUSE_MS))) return stopped();
      notify('Game Mode activated 🎮', 'ok');
    }
  } catch (e) {
    notify(`Failed: ${errorText(e)}`, 'error');
  }
}
