export const RING_RADIUS = 26;
export const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
export const RING_HOT_AT = 85;

export function ringOffset(pct: number): number {
  return RING_CIRCUMFERENCE - (Math.min(100, pct) / 100) * RING_CIRCUMFERENCE;
}

export function ringColor(pct: number): string {
  return pct >= RING_HOT_AT ? '#f87171' : '#4da6f0';
}
