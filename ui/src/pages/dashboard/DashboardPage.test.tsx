import { act, render, screen } from '@testing-library/react';
import { MemoryRouter } from '../../router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveStats, SystemInfo } from '../../lib/types';

// Stand-ins for the cards that show no live figure: each counts its draws, which happen only
// when the page above them redraws.
const draws = vi.hoisted(() => ({ hero: 0, system: 0, quickstart: 0, recommendations: 0 }));
const host = vi.hoisted(() => ({ cpu: 10 }));

vi.mock('../../lib/api', () => ({
  api: {
    inHost: false,
    getSystemInfo: (): Promise<SystemInfo> => Promise.resolve({ cpu: 'Test CPU 3000', processes: 200, ram_total: 32 }),
    getLiveStats: (): Promise<LiveStats> =>
      Promise.resolve({ cpu_usage: (host.cpu += 10), ram_used: 8, ram_total: 32, processes: 210 - host.cpu / 10 }),
  },
}));
vi.mock('../../components/AccountsNotice', () => ({ AccountsNotice: () => null }));
vi.mock('./HeroCard', () => ({ HeroCard: () => (draws.hero++, null) }));
vi.mock('./SystemCard', () => ({ SystemCard: () => (draws.system++, null) }));
vi.mock('../../components/QuickstartCard', () => ({ QuickstartCard: () => (draws.quickstart++, null) }));
vi.mock('../recommendations/RecommendationsCard', () => ({
  RecommendationsCard: () => (draws.recommendations++, null),
}));

const { DashboardPage } = await import('./DashboardPage');

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('DashboardPage', () => {
  it('redraws only the live cards on each poll', async () => {
    render(
      <MemoryRouter>
        <DashboardPage />
      </MemoryRouter>,
    );
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByTestId('chart-title').textContent).toBe('Test CPU 3000');
    expect(screen.getByTestId('chart-value').textContent).toBe('20');
    const settled = { ...draws };

    await act(() => vi.advanceTimersByTimeAsync(1500 * 3));
    expect(screen.getByTestId('chart-value').textContent).toBe('50');
    expect(screen.getByTestId('process-count').textContent).toBe('205');
    expect(draws).toEqual(settled);
  });
});
