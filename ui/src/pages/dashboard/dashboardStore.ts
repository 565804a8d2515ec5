import { createStore, type StoreApi } from 'zustand/vanilla';
import { memoryPercent } from './derive';
import type { LiveStats, SystemInfo } from '../../lib/types';

export const HISTORY_LENGTH = 40;
export const POLL_MS = 1500;

// One store per visit of the dashboard. Polling writes here rather than into React state of the
// page, so each 1.5 s sample only redraws the cards that read the slice it changed.
export interface DashboardState {
  facts: SystemInfo | null;
  live: LiveStats | null;
  cpuHistory: number[];
  ramHistory: number[];
  baseline: number | undefined;
}

export type DashboardStore = StoreApi<DashboardState>;

export function createDashboardStore(): DashboardStore {
  return createStore<DashboardState>(() => ({
    facts: null,
    live: null,
    cpuHistory: [],
    ramHistory: [],
    baseline: undefined,
  }));
}

function pushCapped(history: readonly number[], value: number): number[] {
  const next = [...history, value];
  return next.length > HISTORY_LENGTH ? next.slice(next.length - HISTORY_LENGTH) : next;
}

export function recordSample(state: DashboardState, live: LiveStats): Partial<DashboardState> {
  return {
    live,
    baseline: state.baseline ?? live.processes,
    cpuHistory: pushCapped(state.cpuHistory, live.cpu_usage ?? 0),
    ramHistory: pushCapped(state.ramHistory, memoryPercent(live.ram_used, live.ram_total)),
  };
}

export interface DashboardSources {
  getSystemInfo(): Promise<SystemInfo>;
  getLiveStats(): Promise<LiveStats>;
}

// Runs the call at once; a synchronous throw becomes a rejection like any other failure.
function attempt<T>(call: () => Promise<T>): Promise<T> {
  return new Promise((resolve) => resolve(call()));
}

// Starts reading the facts and polling; the returned function stops both and drops late answers.
export function startDashboard(store: DashboardStore, sources: DashboardSources): () => void {
  let left = false;

  attempt(() => sources.getSystemInfo()).then(
    (facts) => {
      if (!left) store.setState({ facts });
    },
    (error: unknown) => {
      console.error('get_system_info failed:', error);
    },
  );

  const sample = (): void => {
    attempt(() => sources.getLiveStats()).then(
      (live) => {
        if (!left) store.setState((state) => recordSample(state, live));
      },
      () => {
        // A lost sample is replaced by the next one 1.5 s later; nothing to tell the user.
      },
    );
  };

  sample();
  const timer = setInterval(sample, POLL_MS);
  return () => {
    left = true;
    clearInterval(timer);
  };
}
