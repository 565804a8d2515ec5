// Where the page is on the X screen, and what the X server really shows there: for tests that
// drive the real window with the X server's own keyboard and pointer, or read its pixels.

import {execFileSync} from 'node:child_process';

const x11 = (program, ...args) => execFileSync(program, args, {encoding: 'utf8'}).trim();

export const xdotool = (...args) => x11('xdotool', ...args);

// The outer X window: where it is, how big, and the margins GTK keeps around the page for the
// shadow (left, right, top, bottom).
export function outerWindow(id) {
  const shell = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id)
                                       .split('\n')
                                       .map((line) => line.split('=')));
  const extents = x11('xprop', '-id', id, '_GTK_FRAME_EXTENTS');
  const margins = /=\s*([\d, ]+)$/.exec(extents)?.[1].split(',').map(Number) ?? [0, 0, 0, 0];
  return {x: Number(shell.X), y: Number(shell.Y), width: Number(shell.WIDTH),
          height: Number(shell.HEIGHT), margins};
}

// Screen coordinates of a point given in the page's own (CSS) pixels.
export function onScreen(outer, point) {
  const [left, , top] = outer.margins;
  return [outer.x + left + Math.round(point.x), outer.y + top + Math.round(point.y)];
}

// The screen's pixels inside a rectangle of the page (CSS pixels, at scale 1), as RGB bytes row
// by row.
export function screenPixels(outer, rect) {
  const [x, y] = onScreen(outer, {x: rect.left, y: rect.top});
  const width = Math.round(rect.width);
  const height = Math.round(rect.height);
  const raw = execFileSync('import', ['-window', 'root', '-crop', `${width}x${height}+${x}+${y}`,
                                      '-depth', '8', 'rgb:-'],
                           {maxBuffer: 64 * 1024 * 1024});
  return {width, height, raw};
}

// The largest difference of one colour channel between two reads of the same rectangle.
export function largestDifference(a, b) {
  let largest = 0;
  for (let i = 0; i < a.raw.length; i += 1) largest = Math.max(largest, Math.abs(a.raw[i] - b.raw[i]));
  return largest;
}
