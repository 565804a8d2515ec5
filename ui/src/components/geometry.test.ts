import { describe, expect, it } from 'vitest';
import { round } from '../lib/round';
import { RING_CIRCUMFERENCE, ringColor, ringOffset } from './ringGeometry';
import { sparklinePaths } from './sparklineGeometry';

describe('sparklinePaths', () => {
  it.each([
    { name: 'two samples at 0 %', data: [0, 0], value: 0, line: 'M584.6,124.0 L600.0,124.0' },
    { name: 'one sample falls back to the value', data: [50], value: 30, line: 'M584.6,88.6 L600.0,88.6' },
    { name: 'no value at all', data: [], value: undefined, line: 'M584.6,124.0 L600.0,124.0' },
    { name: 'above 100 % is drawn at the top', data: [100, 150], value: 0, line: 'M584.6,6.0 L600.0,6.0' },
    { name: 'three samples end at the right edge', data: [10, 20, 30], value: 0, line: 'M569.2,112.2 L584.6,100.4 L600.0,88.6' },
  ])('$name', ({ data, value, line }) => {
    expect(sparklinePaths(data, value).line).toBe(line);
  });

  it('closes the area along the bottom from the last point back to the first', () => {
    expect(sparklinePaths([0, 0], 0).area).toBe('M584.6,124.0 L600.0,124.0 L600.0,130 L584.6,130 Z');
  });

  it('spans a full history of 40 from x = 0 to x = 600', () => {
    const { line, last } = sparklinePaths(Array.from({ length: 40 }, () => 100), 0);
    expect(line.startsWith('M0.0,6.0 ')).toBe(true);
    expect(line.endsWith(' L600.0,6.0')).toBe(true);
    expect(last).toEqual({ x: 600, y: 6 });
  });
});

describe('ring gauge', () => {
  it.each([
    { pct: 0, offset: RING_CIRCUMFERENCE },
    { pct: 50, offset: RING_CIRCUMFERENCE / 2 },
    { pct: 100, offset: 0 },
    { pct: 140, offset: 0 },
  ])('offset at $pct %', ({ pct, offset }) => {
    expect(ringOffset(pct)).toBeCloseTo(offset, 10);
  });

  it.each([
    { value: 84.4, color: '#4da6f0' },
    { value: 84.5, color: '#f87171' },
    { value: 100, color: '#f87171' },
    { value: 0, color: '#4da6f0' },
  ])('a load of $value is drawn in $color once rounded', ({ value, color }) => {
    expect(ringColor(round(value))).toBe(color);
  });

  it('has the circumference of a radius-26 ring', () => {
    expect(RING_CIRCUMFERENCE).toBeCloseTo(163.363, 3);
  });
});
