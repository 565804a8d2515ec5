import { describe, expect, it } from 'vitest';
import { applicableCount, categories, dedada, dedadaInCategory, findTweak, tweakCount } from '.';
import { tweakDescription } from './descriptions';

describe('catalogue', () => {
  it('holds 64 unique entries: 57 tweaks (37 recommended, 8 medium) and 7 cleanup actions', () => {
    const tweaks = dedada.filter((t) => !t.action);
    expect(new Set(dedada.map((t) => t.id)).size).toBe(64);
    expect(tweakCount()).toBe(64);
    expect(applicableCount()).toBe(57);
    expect([tweaks.length, tweaks.filter((t) => t.recommended).length, tweaks.filter((t) => t.risk === 'medium').length]).toEqual([57, 37, 8]);
    expect(dedada.filter((t) => t.action).every((t) => t.category === 'cleanup')).toBe(true);
    expect(dedada.every((t) => /^[a-z0-9_]+$/.test(t.id) && categories.some((c) => c.id === t.category))).toBe(true);
    expect(dedada.filter((t) => tweakDescription(t.id).length < 20).map((t) => t.id)).toEqual([]);
  });

  it.each([
    ['performance', 9],
    ['gaming', 7],
    ['network', 7],
    ['input', 5],
    ['privacy', 9],
    ['visual', 7],
    ['browser', 6],
    ['debloat', 7],
    ['cleanup', 7],
    ['nope', 0],
  ])('%s lists %i entries', (id, n) => {
    expect(dedadaInCategory(id)).toHaveLength(n);
  });

  it('lists the cleanup actions in catalogue order and finds only known ids', () => {
    expect(dedadaInCategory('cleanup').map((t) => t.id)).toEqual([
      'clean_temp', 'flush_dns', 'clean_prefetch', 'clean_thumbnails',
      'clean_recycle_bin', 'clean_windows_update', 'clean_delivery_opt',
    ]);
    expect(findTweak('nagle_off')?.name).toBe("Disable Nagle's algorithm");
    expect(findTweak('NAGLE_OFF')).toBeUndefined();
  });
});

describe('risk in words', () => {
  it('gives every tweak a level and a one-sentence reason, and nothing to the actions', async () => {
    const { tweakRisks } = await import('./risks');
    const tweakIds = dedada.filter((t) => !t.action).map((t) => t.id);
    expect(Object.keys(tweakRisks).sort()).toEqual([...tweakIds].sort());
    for (const [id, risk] of Object.entries(tweakRisks)) {
      expect(['safe', 'moderate', 'advanced'], id).toContain(risk.level);
      expect(risk.reason, id).toMatch(/^[A-Z].*\.$/);
    }
  });

  it('marks at least moderate what the catalogue calls medium, and advanced what cannot be undone or breaks apps', async () => {
    const { tweakRisks } = await import('./risks');
    for (const t of dedada.filter((e) => !e.action && e.risk === 'medium')) expect(tweakRisks[t.id]?.level, t.id).not.toBe('safe');
    expect(tweakRisks.debloat_apps?.level).toBe('advanced');
    expect(tweakRisks.disable_xbox_services?.mayStop).toContain('Game Pass');
    expect(tweakRisks.disable_hibernation?.reason).toContain('Fast Startup');
    expect(tweakRisks.chrome_hw_accel?.mayStop).toContain('Managed by your organization');
    expect(tweakRisks.qos_reserve_off?.really).toContain('request QoS');
  });

  it('says what the setting really does wherever the description promises speed it cannot give', async () => {
    const { tweakRisks } = await import('./risks');
    const promises = ['power_ultimate', 'cpu_unpark', 'disable_hibernation', 'priority_separation', 'gpu_scheduling', 'gamedvr_off', 'fse_off', 'mmcss_games',
      'nagle_off', 'net_throttling_off', 'tcp_autotuning', 'qos_reserve_off', 'max_user_ports', 'disable_teredo', 'dns_cloudflare', 'telemetry_off', 'chrome_hw_accel'];
    for (const id of promises) expect(tweakRisks[id]?.really, id).toMatch(/^[A-Z].*\.$/);
  });
});
