import type { SystemInfo } from '../../lib/types';

const GPU_VENDOR_PREFIXES = ['NVIDIA ', 'AMD ', 'Intel(R) '];

export function shortCpuName(facts: SystemInfo | null): string {
  const cpu = facts?.cpu;
  if (typeof cpu !== 'string' || cpu === '') return 'CPU';
  return cpu.split(' ').slice(0, 4).join(' ');
}

export function shortGpuName(facts: SystemInfo | null): string {
  const gpu = facts?.gpu;
  if (typeof gpu !== 'string' || gpu === '') return 'your GPU';
  return GPU_VENDOR_PREFIXES.reduce((name, prefix) => name.split(prefix).join(''), gpu);
}

// The count as the host gave it; 0 is a real answer and is shown as such.
export function processesText(facts: SystemInfo | null, missing: string): string {
  const count = facts?.processes;
  return typeof count === 'number' && Number.isFinite(count) ? String(count) : missing;
}
