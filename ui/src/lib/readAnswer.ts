import type {
  CleanupResult,
  DetectedState,
  DetectedStates,
  LiveStats,
  SessionAccounts,
  SystemInfo,
  TweakScripts,
} from './types';
import { record, text, texts } from './readLoose';

type Shape<T> = { [K in keyof T]-?: 'string' | 'number' };

const systemInfoShape: Shape<SystemInfo> = {
  os: 'string',
  cpu: 'string',
  gpu: 'string',
  ram_total: 'number',
  ram_used: 'number',
  processes: 'number',
  uptime_hours: 'number',
  cpu_usage: 'number',
};

const liveStatsShape: Shape<LiveStats> = {
  cpu_usage: 'number',
  ram_used: 'number',
  ram_total: 'number',
  processes: 'number',
};

const cleanupShape: Shape<CleanupResult> = { freed_mb: 'number' };

const scriptsShape: Shape<TweakScripts> = { apply: 'string', revert: 'string', check: 'string' };

function fits(value: unknown, kind: 'string' | 'number'): boolean {
  return kind === 'number' ? typeof value === 'number' && Number.isFinite(value) : typeof value === kind;
}

// Keeps only the known keys whose values have the expected type; anything else the host sends
// (null, a list, extra keys, a number as text) is left out so no view ever renders it.
function pick<T extends object>(raw: unknown, shape: Shape<T>): T {
  const out: Record<string, unknown> = {};
  const source = record(raw);
  if (source === null) return out as T;
  for (const [key, kind] of Object.entries(shape) as [string, 'string' | 'number'][]) {
    if (fits(source[key], kind)) out[key] = source[key];
  }
  return out as T;
}

export const readSystemInfo = (raw: unknown): SystemInfo => pick(raw, systemInfoShape);
export const readLiveStats = (raw: unknown): LiveStats => pick(raw, liveStatsShape);
export const readCleanupResult = (raw: unknown): CleanupResult => pick(raw, cleanupShape);
export const readApplied = (raw: unknown): boolean => raw === true;

const detectedStates: readonly unknown[] = ['applied', 'not_applied', 'unknown'] satisfies DetectedState[];

// Keeps only the ids answered with one of the three states; an id with any other value is left
// out, so no marker is ever drawn from a value the page does not understand.
export function readDetected(raw: unknown): DetectedStates {
  const out: DetectedStates = {};
  for (const [id, state] of Object.entries(record(raw) ?? {})) {
    if (detectedStates.includes(state)) out[id] = state as DetectedState;
  }
  return out;
}

// A missing script reads as empty text, which the page shows as such rather than inventing one.
export function readScripts(raw: unknown): TweakScripts {
  const got: Partial<TweakScripts> = pick(raw, scriptsShape);
  return { apply: got.apply ?? '', revert: got.revert ?? '', check: got.check ?? '' };
}

// Says "differs" only for an answer that names both accounts; anything less reads as the same
// account, so no notice is ever drawn from an answer the page does not understand.
export function readSessionAccounts(raw: unknown): SessionAccounts {
  const source = record(raw) ?? {};
  const program_user = text(source.program_user) ?? '';
  const desktop_user = text(source.desktop_user);
  return {
    program_user,
    desktop_user,
    differs: source.differs === true && program_user !== '' && desktop_user !== null,
    per_user_tweaks: texts(source.per_user_tweaks),
  };
}
