import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dedada } from '../../catalogue';
import { fakeBulk } from './fakeBulk';
import { OPTIMIZE_PAUSE_MS, optimizationIds, optimizeNow } from './optimizeNow';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const IDS = optimizationIds();

describe('optimizationIds', () => {
  it('takes the 37 recommended tweaks in catalogue order and no cleanup action', () => {
    expect(IDS).toHaveLength(37);
    expect(IDS).toEqual(dedada.filter((t) => t.recommended && !t.action).map((t) => t.id));
    expect(IDS.slice(0, 3)).toEqual(['power_ultimate', 'cpu_unpark', 'usb_suspend_off']);
  });
});

describe('optimizeNow', () => {
  it('makes a restore point, then applies and records each tweak with a pause after each', async () => {
    const fake = fakeBulk();
    const run = optimizeNow(fake);
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.log).toEqual([
      'toast ok: Creating restore point…',
      'create_restore_point',
      `apply_tweak ${IDS[0]}`,
      `status ${IDS[0]}=true`,
    ]);
    await vi.advanceTimersByTimeAsync(OPTIMIZE_PAUSE_MS - 1);
    expect(fake.log).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.log.slice(4)).toEqual([`apply_tweak ${IDS[1]}`, `status ${IDS[1]}=true`]);

    await vi.runAllTimersAsync();
    await run;
    expect(fake.log.filter((e) => e.startsWith('apply_tweak'))).toEqual(IDS.map((id) => `apply_tweak ${id}`));
    expect(fake.log.at(-1)).toBe('toast ok: 37 optimizations applied 🚀');
  });

  it.each([
    { name: 'the restore point', failing: 'create_restore_point', applied: 0 },
    { name: 'the first tweak', failing: `apply_tweak ${IDS[0]}`, applied: 0 },
    { name: 'the third tweak', failing: `apply_tweak ${IDS[2]}`, applied: 2 },
    { name: 'the last tweak', failing: `apply_tweak ${IDS[36]}`, applied: 36 },
  ])('ends at once when $name fails', async ({ failing, applied }) => {
    const fake = fakeBulk([failing]);
    const run = optimizeNow(fake);
    await vi.runAllTimersAsync();
    await run;
    const statuses = fake.log.filter((e) => e.startsWith('status'));
    expect(statuses).toEqual(IDS.slice(0, applied).map((id) => `status ${id}=true`));
    expect(fake.log.at(-2)).toBe(failing);
    expect(fake.log.at(-1)).toBe(`toast error: Failed: boom ${failing}`);
  });
});
