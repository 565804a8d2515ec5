import { describe, expect, it } from 'vitest';
import {
  appliedCount,
  cpuValue,
  gameModeActive,
  memoryPercent,
  processBarPercent,
  processCount,
  trimmedCount,
} from './derive';

describe('dashboard figures', () => {
  it.each([
    { live: { processes: 201 }, facts: { processes: 187 }, count: 201 },
    { live: {}, facts: { processes: 187 }, count: 187 },
    { live: null, facts: { processes: 187 }, count: 187 },
    { live: null, facts: null, count: 0 },
  ])('process count $count', ({ live, facts, count }) => {
    expect(processCount(live, facts)).toBe(count);
  });

  it.each([
    { baseline: undefined, count: 100, trimmed: 0 },
    { baseline: 190, count: 180, trimmed: 10 },
    { baseline: 190, count: 190, trimmed: 0 },
    { baseline: 190, count: 200, trimmed: 0 },
  ])('trimmed from $baseline to $count is $trimmed', ({ baseline, count, trimmed }) => {
    expect(trimmedCount(baseline, count)).toBe(trimmed);
  });

  it.each([
    { used: 11.4, total: 32, pct: 36 },
    { used: 16, total: 32, pct: 50 },
    { used: 1, total: 200, pct: 1 },
    { used: 5, total: 0, pct: 0 },
    { used: undefined, total: 32, pct: 0 },
  ])('memory $used of $total is $pct %', ({ used, total, pct }) => {
    expect(memoryPercent(used, total)).toBe(pct);
  });

  it.each([
    { live: { cpu_usage: 42.5 }, facts: { cpu_usage: 14 }, cpu: 42.5 },
    { live: null, facts: { cpu_usage: 14 }, cpu: 14 },
    { live: {}, facts: {}, cpu: 0 },
  ])('cpu value $cpu', ({ live, facts, cpu }) => {
    expect(cpuValue(live, facts)).toBe(cpu);
  });

  it.each([
    { count: 0, pct: 0 },
    { count: 125, pct: 50 },
    { count: 250, pct: 100 },
    { count: 400, pct: 100 },
  ])('$count processes fill $pct % of the bar', ({ count, pct }) => {
    expect(processBarPercent(count)).toBe(pct);
  });

  it('counts only tweaks known as applied', () => {
    expect(appliedCount({ a: true, b: false, c: true })).toBe(2);
  });

  it.each([
    { applied: { game_mode: true, gamedvr_off: true }, active: true },
    { applied: { game_mode: true }, active: false },
    { applied: { game_mode: true, gamedvr_off: false }, active: false },
  ])('game mode active: $active', ({ applied, active }) => {
    expect(gameModeActive(applied)).toBe(active);
  });
});
