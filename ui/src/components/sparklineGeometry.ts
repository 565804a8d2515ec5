// The chart's drawing space; the view box is stretched to the card, so these are units, not pixels.
export const CHART_WIDTH = 600;
export const CHART_HEIGHT = 130;
export const CHART_SLOTS = 40;

const X_STEP = CHART_WIDTH / (CHART_SLOTS - 1);

export interface SparklinePaths {
  line: string;
  area: string;
  last: { x: number; y: number };
}

// A single sample cannot make a line, so it is drawn as a short flat segment at the right edge.
export function sparklinePoints(data: readonly number[], value: number | undefined): number[] {
  if (data.length > 1) return [...data];
  const v = value ?? 0;
  return [v, v];
}

export function pointX(index: number, count: number): number {
  return CHART_WIDTH - (count - 1 - index) * X_STEP;
}

export function pointY(pct: number): number {
  return CHART_HEIGHT - (Math.min(100, pct) / 100) * 118 - 6;
}

export function sparklinePaths(data: readonly number[], value: number | undefined): SparklinePaths {
  const points = sparklinePoints(data, value);
  const n = points.length;
  const coords = points.map((v, i) => ({ x: pointX(i, n), y: pointY(v) }));
  const line = coords
    .map((p, i) => `${i === 0 ? 'M' : 'L'}${p.x.toFixed(1)},${p.y.toFixed(1)}`)
    .join(' ');
  const first = coords[0];
  const last = coords[n - 1];
  const area = `${line} L${last.x.toFixed(1)},${CHART_HEIGHT} L${first.x.toFixed(1)},${CHART_HEIGHT} Z`;
  return { line, area, last };
}
