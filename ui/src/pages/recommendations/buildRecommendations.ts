import { findTweak, type TweakRecord } from '../../catalogue';
import { round } from '../../lib/round';
import type { SystemInfo } from '../../lib/types';
import { processesText, shortCpuName, shortGpuName } from './names';

export type Impact = 'FPS' | 'Latency' | 'Performance' | 'Background' | 'Input' | 'RAM' | 'Snappiness';

export interface Recommendation {
  id: string;
  impact: Impact;
  // Worded from the facts at draw time, so a late system-info answer rewords every row.
  reason: (facts: SystemInfo | null) => string;
  tweak: TweakRecord;
}

type Draft = Omit<Recommendation, 'tweak'>;

export const LARGE_MEMORY_GB = 16;

const BASE: readonly Draft[] = [
  {
    id: 'gpu_scheduling',
    impact: 'FPS',
    reason: (f) => `${shortGpuName(f)} supports GPU scheduling for lower latency and higher FPS.`,
  },
  { id: 'gamedvr_off', impact: 'FPS', reason: () => 'Background Game DVR recording is costing FPS in every game.' },
  { id: 'game_mode', impact: 'FPS', reason: () => 'Prioritize your active game for smoother frame times.' },
  {
    id: 'power_ultimate',
    impact: 'Performance',
    reason: (f) => `Keep your ${shortCpuName(f)} at full clocks instead of power-saving.`,
  },
  { id: 'cpu_unpark', impact: 'Performance', reason: () => 'Stop CPU cores from parking so games never wait to spin up.' },
  { id: 'nagle_off', impact: 'Latency', reason: () => 'Send network packets instantly for lower, steadier ping.' },
  { id: 'net_throttling_off', impact: 'Latency', reason: () => 'Remove the hidden multimedia network throttle.' },
  {
    id: 'telemetry_off',
    impact: 'Background',
    reason: (f) => `${processesText(f, 'Many')} processes running. Cut telemetry background load.`,
  },
  { id: 'background_apps_off', impact: 'Background', reason: () => 'Stop UWP apps from eating CPU/RAM in the background.' },
  { id: 'mouse_accel_off', impact: 'Input', reason: () => 'Disable mouse acceleration for true 1:1 aim.' },
  { id: 'visual_performance', impact: 'Snappiness', reason: () => 'Drop heavy desktop animations for a snappier system.' },
];

const MEMORY: Draft = {
  id: 'disable_memory_compression',
  impact: 'RAM',
  reason: (f) => `You have ${f?.ram_total ?? '…'} GB RAM, so memory-compression overhead isn't needed.`,
};

function hasLargeMemory(facts: SystemInfo | null): boolean {
  const total = facts?.ram_total;
  return typeof total === 'number' && total >= LARGE_MEMORY_GB;
}

export function buildRecommendations(facts: SystemInfo | null): Recommendation[] {
  const drafts = hasLargeMemory(facts) ? [...BASE, MEMORY] : BASE;
  return drafts.flatMap((draft) => {
    const tweak = findTweak(draft.id);
    return tweak ? [{ ...draft, tweak }] : [];
  });
}

export interface Score {
  applied: number;
  total: number;
  percent: number;
}

export function recommendationScore(
  list: readonly Recommendation[],
  applied: Readonly<Record<string, boolean>>,
): Score {
  const done = list.filter((r) => applied[r.id] === true).length;
  const total = list.length;
  return { applied: done, total, percent: total === 0 ? 0 : round((done / total) * 100) };
}
