// Runs `then` in the first task after the next frame has been painted. A hidden document paints no
// frames, so there it runs at once rather than waiting to be shown.
export function afterFirstPaint(then: () => void): void {
  if (document.visibilityState === 'hidden') {
    setTimeout(then, 0);
    return;
  }
  requestAnimationFrame(() => setTimeout(then, 0));
}
