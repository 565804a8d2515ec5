import { createLucideIcon } from 'lucide-react';

// The icon set has no browser emblem: three segments around a hub, each boundary a line tangent
// to the inner circle, drawn on the set's 24-unit grid so it matches the other glyphs.
export const BrowserEmblem = createLucideIcon('browser-emblem', [
  ['circle', { cx: '12', cy: '12', r: '10', key: 'outer' }],
  ['circle', { cx: '12', cy: '12', r: '4', key: 'hub' }],
  ['path', { d: 'M12 8h9.17', key: 'top' }],
  ['path', { d: 'M15.46 14l-4.58 7.94', key: 'right' }],
  ['path', { d: 'M8.54 14L3.95 6.06', key: 'left' }],
]);
