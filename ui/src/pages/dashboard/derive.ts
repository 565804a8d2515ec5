import { round } from '../../lib/round';
import type { LiveStats, SystemInfo } from '../../lib/types';

export const FULL_PROCESS_BAR = 250;

export function processCount(live: LiveStats | null, facts: SystemInfo | null): number {
  return live?.processes ?? facts?.processes ?? 0;
}

export function trimmedCount(baseline: number | undefined, count: number): number {
  return baseline === undefined ? 0 : Math.max(0, baseline - count);
}

// A host that cannot read memory answers 0 for the total; that reads as 0 %, not as NaN.
export function memoryPercent(used: number | undefined, total: number | undefined): number {
  if (used === undefined || total === undefined || total <= 0) return 0;
  return round((used / total) * 100);
}

export function ramPercent(live: LiveStats | null): number {
  return live ? memoryPercent(live.ram_used, live.ram_total) : 0;
}

export function cpuValue(live: LiveStats | null, facts: SystemInfo | null): number {
  return live?.cpu_usage ?? facts?.cpu_usage ?? 0;
}

export function processBarPercent(count: number): number {
  return Math.max(0, Math.min(100, (count / FULL_PROCESS_BAR) * 100));
}

export function appliedCount(applied: Readonly<Record<string, boolean | undefined>>): number {
  return Object.values(applied).filter((v) => v === true).length;
}

export function gameModeActive(applied: Readonly<Record<string, boolean | undefined>>): boolean {
  return applied.game_mode === true && applied.gamedvr_off === true;
}
