import type { CommandArgs } from './hostBridge';
import { round, round1 } from './round';

// Sample answers for a page opened outside the host, so every page can be shown and used.
// State lives as long as the document.

const clamp = (x: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, x));

export type Random = () => number;

export function createPreview(random: Random = Math.random) {
  const applied = new Set<string>();
  let cpu = 14;
  let processes = 187;
  const uniform = (lo: number, hi: number) => lo + (hi - lo) * random();
  const idOf = (args: CommandArgs) => (typeof args.id === 'string' ? args.id : '');

  function answer(cmd: string, args: CommandArgs): unknown {
    switch (cmd) {
      case 'get_system_info':
        return {
          os: 'Windows 11 Home (26200)',
          cpu: 'AMD Ryzen 7 5800X',
          gpu: 'NVIDIA GeForce RTX 4070',
          ram_total: 32,
          ram_used: 11.4,
          processes: 187,
          uptime_hours: 6,
          cpu_usage: 14,
        };
      case 'get_live_stats':
        cpu = clamp(cpu + uniform(-8, 8), 3, 96);
        processes = clamp(processes + round(uniform(-3, 3)), 120, 240);
        return {
          cpu_usage: round1(cpu),
          ram_used: round1(10 + uniform(0, 3)),
          ram_total: 32,
          processes,
        };
      case 'tweak_status':
        return applied.has(idOf(args));
      case 'apply_tweak':
        applied.add(idOf(args));
        return null;
      case 'revert_tweak':
        applied.delete(idOf(args));
        return null;
      case 'run_cleanup':
        return { freed_mb: Math.trunc(200 + 1800 * random()) };
      default:
        return null;
    }
  }

  return (cmd: string, args: CommandArgs = {}): Promise<unknown> => Promise.resolve(answer(cmd, args));
}

export const previewAnswer = createPreview();
