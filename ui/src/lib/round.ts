// Halves go up (84.5 → 85). toFixed is avoided on purpose: it rounds the binary value and
// sends some halves down.
export function round(x: number): number {
  return Math.floor(x + 0.5);
}

export function round1(x: number): number {
  return Math.floor(x * 10 + 0.5) / 10;
}
