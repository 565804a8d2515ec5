import { describe, expect, it } from 'vitest';
import type { SystemInfo } from '../../lib/types';
import { buildRecommendations, recommendationScore } from './buildRecommendations';
import { impactStyle } from './impactStyles';
import { processesText, shortCpuName, shortGpuName } from './names';

const machine: SystemInfo = {
  os: 'Windows 11 (26200)',
  cpu: 'AMD Ryzen 7 5800X 8-Core Processor',
  gpu: 'NVIDIA GeForce RTX 4070',
  ram_total: 32,
  ram_used: 11.4,
  processes: 187,
  uptime_hours: 6,
  cpu_usage: 14,
};

const BASE_IDS = [
  'gpu_scheduling',
  'gamedvr_off',
  'game_mode',
  'power_ultimate',
  'cpu_unpark',
  'nagle_off',
  'net_throttling_off',
  'telemetry_off',
  'background_apps_off',
  'mouse_accel_off',
  'visual_performance',
];

const reasons = (facts: SystemInfo | null) => buildRecommendations(facts).map((r) => r.reason(facts));

describe('buildRecommendations', () => {
  it.each([
    { name: 'before the facts arrive', facts: null, ids: BASE_IDS },
    { name: '32 GB', facts: machine, ids: [...BASE_IDS, 'disable_memory_compression'] },
    { name: 'exactly 16 GB', facts: { ...machine, ram_total: 16 }, ids: [...BASE_IDS, 'disable_memory_compression'] },
    { name: '15.9 GB', facts: { ...machine, ram_total: 15.9 }, ids: BASE_IDS },
    { name: 'facts without a memory total', facts: {}, ids: BASE_IDS },
  ])('lists the entries for $name', ({ facts, ids }) => {
    const list = buildRecommendations(facts);
    expect(list.map((r) => r.id)).toEqual(ids);
    expect(list.every((r) => r.tweak.id === r.id)).toBe(true);
  });

  it('words every reason from the facts', () => {
    expect(reasons(machine)).toEqual([
      'GeForce RTX 4070 supports GPU scheduling for lower latency and higher FPS.',
      'Background Game DVR recording is costing FPS in every game.',
      'Prioritize your active game for smoother frame times.',
      'Keep your AMD Ryzen 7 5800X at full clocks instead of power-saving.',
      'Stop CPU cores from parking so games never wait to spin up.',
      'Send network packets instantly for lower, steadier ping.',
      'Remove the hidden multimedia network throttle.',
      '187 processes running. Cut telemetry background load.',
      'Stop UWP apps from eating CPU/RAM in the background.',
      'Disable mouse acceleration for true 1:1 aim.',
      'Drop heavy desktop animations for a snappier system.',
      "You have 32 GB RAM, so memory-compression overhead isn't needed.",
    ]);
  });

  it.each([
    { name: 'no facts', facts: null, row: 'Many processes running. Cut telemetry background load.' },
    { name: 'no count', facts: { cpu: 'X' }, row: 'Many processes running. Cut telemetry background load.' },
    { name: 'a count of 0', facts: { processes: 0 }, row: '0 processes running. Cut telemetry background load.' },
  ])('words the process count with $name', ({ facts, row }) => {
    expect(reasons(facts)[7]).toBe(row);
  });

  it('uses the fallbacks before the facts arrive', () => {
    const [gpu, , , cpu] = reasons(null);
    expect(gpu).toBe('your GPU supports GPU scheduling for lower latency and higher FPS.');
    expect(cpu).toBe('Keep your CPU at full clocks instead of power-saving.');
  });
});

describe('name shortening', () => {
  it.each([
    { cpu: 'AMD Ryzen 7 5800X 8-Core Processor', short: 'AMD Ryzen 7 5800X' },
    { cpu: 'Intel Core i9', short: 'Intel Core i9' },
    { cpu: '', short: 'CPU' },
    { cpu: undefined, short: 'CPU' },
  ])('cpu "$cpu" → "$short"', ({ cpu, short }) => {
    expect(shortCpuName({ cpu })).toBe(short);
  });

  it.each([
    { gpu: 'NVIDIA GeForce RTX 4070', short: 'GeForce RTX 4070' },
    { gpu: 'Intel(R) UHD Graphics 770', short: 'UHD Graphics 770' },
    { gpu: 'AMD Radeon RX 7800 XT', short: 'Radeon RX 7800 XT' },
    { gpu: 'Microsoft Basic Display Adapter', short: 'Microsoft Basic Display Adapter' },
    { gpu: 'NVIDIAGeForce', short: 'NVIDIAGeForce' },
    { gpu: '', short: 'your GPU' },
    { gpu: undefined, short: 'your GPU' },
  ])('gpu "$gpu" → "$short"', ({ gpu, short }) => {
    expect(shortGpuName({ gpu })).toBe(short);
  });

  it('takes no name at all from missing facts', () => {
    expect([shortCpuName(null), shortGpuName(null), processesText(null, '…')]).toEqual(['CPU', 'your GPU', '…']);
  });
});

describe('recommendationScore', () => {
  const list = buildRecommendations(null);
  it.each([
    { applied: [], score: { applied: 0, total: 11, percent: 0 } },
    { applied: ['nagle_off', 'game_mode', 'cpu_unpark'], score: { applied: 3, total: 11, percent: 27 } },
    { applied: BASE_IDS, score: { applied: 11, total: 11, percent: 100 } },
    { applied: ['usb_suspend_off'], score: { applied: 0, total: 11, percent: 0 } },
  ])('$applied.length known applied', ({ applied, score }) => {
    const map = Object.fromEntries(applied.map((id) => [id, true]));
    expect(recommendationScore(list, map)).toEqual(score);
  });

  it('counts only entries known as true', () => {
    expect(recommendationScore(list, { nagle_off: false }).applied).toBe(0);
  });

  it('is 0 % for an empty list', () => {
    expect(recommendationScore([], {})).toEqual({ applied: 0, total: 0, percent: 0 });
  });
});

describe('impactStyle', () => {
  it.each([
    { impact: 'Latency', color: '#67e8f9' },
    { impact: 'RAM', color: '#6ee7b7' },
    { impact: 'Unheard of', color: '#6fb4f7' },
    { impact: 'toString', color: '#6fb4f7' },
  ])('$impact is drawn in $color', ({ impact, color }) => {
    expect(impactStyle(impact).color).toBe(color);
  });
});
