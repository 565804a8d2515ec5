import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveStats, SystemInfo } from '../../lib/types';
import { HISTORY_LENGTH, POLL_MS, createDashboardStore, startDashboard, type DashboardSources } from './dashboardStore';

interface Pending {
  resolve(live: LiveStats): void;
  reject(error: unknown): void;
}

// Live requests stay open until the test answers them, so order and lateness can be chosen.
function controllableSources(facts: Promise<SystemInfo> = Promise.resolve({ cpu: 'Test CPU', processes: 150 })) {
  const pending: Pending[] = [];
  const sources: DashboardSources = {
    getSystemInfo: () => facts,
    getLiveStats: () => new Promise<LiveStats>((resolve, reject) => pending.push({ resolve, reject })),
  };
  return { sources, pending };
}

const sample = (cpu: number, processes = 180, ram_used = 8, ram_total = 32): LiveStats => ({
  cpu_usage: cpu,
  ram_used,
  ram_total,
  processes,
});

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('dashboard polling', () => {
  it('samples at once and then every 1500 ms, whether or not earlier samples answered', async () => {
    const { sources, pending } = controllableSources();
    const stop = startDashboard(createDashboardStore(), sources);
    expect(pending).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(POLL_MS - 1);
    expect(pending).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(POLL_MS * 2);
    expect(pending).toHaveLength(4);
    stop();
    await vi.advanceTimersByTimeAsync(POLL_MS * 4);
    expect(pending).toHaveLength(4);
  });

  it('records answers in arrival order and takes the first process count as the baseline', async () => {
    const store = createDashboardStore();
    const { sources, pending } = controllableSources();
    startDashboard(store, sources);
    await vi.advanceTimersByTimeAsync(POLL_MS);
    pending[1]?.resolve(sample(20, 170, 16, 32));
    pending[0]?.resolve(sample(10, 190, 8, 32));
    await vi.advanceTimersByTimeAsync(0);
    const s = store.getState();
    expect(s.facts).toEqual({ cpu: 'Test CPU', processes: 150 });
    expect(s.cpuHistory).toEqual([20, 10]);
    expect(s.ramHistory).toEqual([50, 25]);
    expect(s.baseline).toBe(170);
    expect(s.live).toEqual(sample(10, 190, 8, 32));
  });

  it('drops a failed sample and keeps the previous figures', async () => {
    const store = createDashboardStore();
    const { sources, pending } = controllableSources();
    startDashboard(store, sources);
    pending[0]?.resolve(sample(10));
    await vi.advanceTimersByTimeAsync(POLL_MS);
    pending[1]?.reject('host gone');
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState().cpuHistory).toEqual([10]);
    expect(store.getState().live).toEqual(sample(10));
  });

  it('drops answers that arrive after the page was left', async () => {
    let answerFacts: (facts: SystemInfo) => void = () => undefined;
    const store = createDashboardStore();
    const { sources, pending } = controllableSources(new Promise((resolve) => (answerFacts = resolve)));
    const stop = startDashboard(store, sources);
    stop();
    pending[0]?.resolve(sample(50));
    answerFacts({ cpu: 'late' });
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState()).toMatchObject({ facts: null, live: null, cpuHistory: [], baseline: undefined });
  });

  it('keeps the last 40 samples of each history', async () => {
    const store = createDashboardStore();
    const { sources, pending } = controllableSources();
    startDashboard(store, sources);
    await vi.advanceTimersByTimeAsync(POLL_MS * HISTORY_LENGTH);
    pending.forEach((p, i) => p.resolve(sample(i, 180, i, 100)));
    await vi.advanceTimersByTimeAsync(0);
    const { cpuHistory, ramHistory } = store.getState();
    expect(pending).toHaveLength(41);
    expect(cpuHistory).toHaveLength(HISTORY_LENGTH);
    expect(cpuHistory[0]).toBe(1);
    expect(cpuHistory.at(-1)).toBe(40);
    expect(ramHistory).toEqual(cpuHistory);
  });

  it('writes a failed system-info request to the console and leaves the facts unset', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const store = createDashboardStore();
    startDashboard(store, controllableSources(Promise.reject('no facts')).sources);
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState().facts).toBeNull();
    expect(error).toHaveBeenCalledWith('get_system_info failed:', 'no facts');
  });

  it('records a sample with missing fields as zeros without breaking', async () => {
    const store = createDashboardStore();
    const { sources, pending } = controllableSources();
    startDashboard(store, sources);
    pending[0]?.resolve({});
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState()).toMatchObject({ cpuHistory: [0], ramHistory: [0], baseline: undefined });
  });
});
