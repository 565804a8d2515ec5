import { describe, expect, it } from 'vitest';
import { dedada } from '../catalogue/dedada';
import { createPreview } from './preview';

// Feeds the preview a fixed sequence of "random" values, one per draw.
function previewWith(draws: number[]) {
  let i = 0;
  return createPreview(() => draws[i++ % draws.length] as number);
}

const live = async (answer: (cmd: string) => Promise<unknown>) => (await answer('get_live_stats')) as Record<string, number>;

describe('preview answers', () => {
  it('answers the sample machine and null for anything without a result', async () => {
    const answer = createPreview();
    expect(await answer('get_system_info')).toEqual({
      os: 'Windows 11 Home (26200)',
      cpu: 'AMD Ryzen 7 5800X',
      gpu: 'NVIDIA GeForce RTX 4070',
      ram_total: 32,
      ram_used: 11.4,
      processes: 187,
      uptime_hours: 6,
      cpu_usage: 14,
    });
    for (const cmd of ['create_restore_point', 'apply_tweak', 'no_such_command']) expect(await answer(cmd, { id: 'x' })).toBeNull();
  });

  // Draw order per call: CPU step, process step, memory.
  it.each([
    { name: 'lowest draws', draws: [0, 0, 0], first: { cpu_usage: 6, processes: 184, ram_used: 10 }, later: { cpu_usage: 3, processes: 120 } },
    { name: 'highest draws', draws: [0.99999, 0.99999, 0.99999], first: { cpu_usage: 22, processes: 190, ram_used: 13 }, later: { cpu_usage: 96, processes: 240 } },
    { name: 'middle draws', draws: [0.5, 0.5, 0.5], first: { cpu_usage: 14, processes: 187, ram_used: 11.5 }, later: { cpu_usage: 14, processes: 187 } },
  ])('$name walk and clamp', async ({ draws, first, later }) => {
    const answer = previewWith(draws);
    expect(await live(answer)).toEqual({ ...first, ram_total: 32 });
    let last = await live(answer);
    for (let i = 0; i < 40; i++) last = await live(answer);
    expect(last).toMatchObject(later);
  });

  it('keeps the unrounded load for the next step', async () => {
    // Steps of +0.44 then +0.02: 14.44 shows 14.4, then 14.46 shows 14.5 (14.4 + 0.02 would not).
    const answer = previewWith([0.5275, 0.5, 0.5, 0.50125, 0.5, 0.5]);
    expect((await live(answer)).cpu_usage).toBe(14.4);
    expect((await live(answer)).cpu_usage).toBe(14.5);
  });

  it.each([
    [0, 200],
    [0.5, 1100],
    [0.99999, 1999],
  ])('cleanup with draw %d frees %i MB', async (draw, freed) => {
    expect(await previewWith([draw])('run_cleanup', { ids: ['clean_temp'] })).toEqual({ freed_mb: freed });
  });

  it('remembers what was applied and reverted in this page', async () => {
    const answer = createPreview();
    const status = (id: string) => answer('tweak_status', { id });
    await answer('apply_tweak', { id: 'nagle_off' });
    await answer('apply_tweak', { id: 'game_mode' });
    await answer('revert_tweak', { id: 'game_mode' });
    expect([await status('nagle_off'), await status('game_mode'), await status('fse_off')]).toEqual([true, false, false]);
    expect(await createPreview()('tweak_status', { id: 'nagle_off' })).toBe(false);
  });

  it('reads every tweak in catalogue order, or the ones asked in their order with duplicates once', async () => {
    const answer = createPreview();
    const all = (await answer('detect_tweaks')) as Record<string, string>;
    expect(Object.keys(all)).toEqual(dedada.filter((t) => !t.action).map((t) => t.id));
    expect(all).toMatchObject({ game_mode: 'applied', dns_cloudflare: 'unknown', nagle_off: 'not_applied' });
    const some = await answer('detect_tweaks', { ids: ['nagle_off', 'game_mode', 'nagle_off'] });
    expect(Object.entries(some as object)).toEqual([
      ['nagle_off', 'not_applied'],
      ['game_mode', 'applied'],
    ]);
  });

  it('follows the page\'s changes, puts telemetry back once and never reads an unreadable tweak', async () => {
    const answer = createPreview();
    const read = async (id: string) => ((await answer('detect_tweaks', { ids: [id] })) as Record<string, string>)[id];
    for (const [id, first, later] of [
      ['nagle_off', 'applied', 'applied'],
      ['telemetry_off', 'not_applied', 'applied'],
      ['dns_cloudflare', 'unknown', 'unknown'],
    ] as const) {
      await answer('apply_tweak', { id });
      expect(await read(id)).toBe(first);
      await answer('apply_tweak', { id });
      expect(await read(id)).toBe(later);
      await answer('revert_tweak', { id });
      expect(await read(id)).toBe(id === 'dns_cloudflare' ? 'unknown' : 'not_applied');
    }
  });

  it('answers made-up scripts for a tweak, apply, revert and check in that order', async () => {
    const scripts = (await createPreview()('tweak_scripts', { id: 'nagle_off' })) as Record<string, string>;
    expect(Object.keys(scripts)).toEqual(['apply', 'revert', 'check']);
    for (const text of Object.values(scripts)) expect(text).toContain("'nagle_off'");
  });
});
