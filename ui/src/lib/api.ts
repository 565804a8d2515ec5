import type { CommandArgs } from './hostBridge';
import { previewAnswer } from './preview';
import { downloadProfile, pickProfile } from './previewFiles';
import { profileText, readProfileAnswer, type Profile } from './profile';
import {
  readApplied,
  readCleanupResult,
  readDetected,
  readLiveStats,
  readScripts,
  readSessionAccounts,
  readSystemInfo,
} from './readAnswer';
import { tweakChanged } from './tweakChanges';
import type { CleanupResult, DetectedStates, LiveStats, SessionAccounts, SystemInfo, TweakScripts } from './types';

type Invoke = (cmd: string, args: CommandArgs) => Promise<unknown>;
export type WindowOp = 'minimize' | 'toggleMaximize' | 'close';

// Decided once: the host installs its bridge before any script of the page runs.
const inHost = typeof window !== 'undefined' && window.__HOST_BRIDGE__ != null;

// One load shared by every caller: commands sent together all wait on the same promise and so
// resume, and reach the host, in the order they were sent.
let loading: Promise<Invoke> | undefined;

function loadInvoke(): Promise<Invoke> {
  loading ??= import('./hostInvoke').then(
    (m) => m.invoke,
    (error: unknown) => {
      // Forget the failed load, so the next command tries again.
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

async function callHost(cmd: string, args: CommandArgs = {}): Promise<unknown> {
  if (!inHost) return previewAnswer(cmd, args);
  const invoke = await loadInvoke();
  return invoke(cmd, args);
}

function windowOp(op: WindowOp): void {
  if (!inHost) return;
  import('./hostWindow')
    .then(({ currentWindow }) => currentWindow()?.[op]())
    .catch(() => undefined);
}

export const api = {
  inHost,
  // This document replaces one that stopped because its web process died (told by the host).
  restarted: inHost && window.__HOST_BRIDGE__?.restarted === true,
  getSystemInfo: async (): Promise<SystemInfo> => readSystemInfo(await callHost('get_system_info')),
  getLiveStats: async (): Promise<LiveStats> => readLiveStats(await callHost('get_live_stats')),
  dedadAtatus: async (id: string): Promise<boolean> => readApplied(await callHost('tweak_status', { id })),
  applyTweak: async (id: string): Promise<void> => {
    await callHost('apply_tweak', { id });
    tweakChanged(id);
  },
  revertTweak: async (id: string): Promise<void> => {
    await callHost('revert_tweak', { id });
    tweakChanged(id);
  },
  runCleanup: async (ids: string[]): Promise<CleanupResult> =>
    readCleanupResult(await callHost('run_cleanup', { ids })),
  createRestorePoint: async (): Promise<void> => {
    await callHost('create_restore_point');
  },
  // Without ids the host reads every tweak of its table.
  detectTweaks: async (ids?: string[]): Promise<DetectedStates> =>
    readDetected(await callHost('detect_tweaks', ids === undefined ? {} : { ids })),
  tweakScripts: async (id: string): Promise<TweakScripts> => readScripts(await callHost('tweak_scripts', { id })),
  // The host asks where with the system's save dialog and writes the file; false when cancelled.
  saveProfile: async (profile: Profile): Promise<boolean> =>
    inHost ? (await callHost('save_profile', { profile: profileText(profile) })) === true : downloadProfile(profileText(profile), profile.name),
  // The host asks which file with the system's open dialog and reads it strictly; null when
  // cancelled. The page only ever gets the profile, never the file's path.
  openProfile: async (): Promise<Profile | null> => {
    if (!inHost) return pickProfile();
    const answer = await callHost('open_profile');
    if (answer === null) return null;
    const profile = readProfileAnswer(answer);
    if (profile === null) throw 'the host answered something that is not a profile';
    return profile;
  },
  // Whose settings the per-user tweaks change, and whether that is the desktop's user.
  sessionAccounts: async (): Promise<SessionAccounts> => readSessionAccounts(await callHost('session_accounts')),
  windowOp,
};

export type Api = typeof api;
export { callHost };
