import { Gamepad2, Monitor, Mouse, PackageMinus, ShieldCheck, Trash2, Wifi, Zap } from 'lucide-react';
import { BrowserEmblem } from './icons';
import type { CategoryRecord } from './types';

export const categories: readonly CategoryRecord[] = [
  { id: 'performance', name: 'Performance', icon: Zap, desc: 'CPU, power & responsiveness' },
  { id: 'gaming', name: 'Gaming', icon: Gamepad2, desc: 'FPS, latency & Game Mode' },
  { id: 'network', name: 'Network', icon: Wifi, desc: 'Ping, latency & throughput' },
  { id: 'input', name: 'Input', icon: Mouse, desc: 'Mouse & keyboard latency' },
  { id: 'privacy', name: 'Privacy', icon: ShieldCheck, desc: 'Telemetry & background apps' },
  { id: 'visual', name: 'Visual', icon: Monitor, desc: 'Animations & UI response' },
  { id: 'browser', name: 'Browser', icon: BrowserEmblem, desc: 'Chrome & Edge optimizations' },
  { id: 'debloat', name: 'Debloat', icon: PackageMinus, desc: 'Bloatware & services' },
  { id: 'cleanup', name: 'Cleanup', icon: Trash2, desc: 'Free up space' },
];

export function findCategory(id: string): CategoryRecord | undefined {
  return categories.find((c) => c.id === id);
}
