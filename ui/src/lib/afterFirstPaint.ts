// Runs `then` once the first frame with content is on screen, so that the app's own loading (its
// script, the full stylesheet and its fonts) does not compete with that frame for the processor.
//
// A frame is painted on the main thread long before it reaches the screen: its tiles are rastered
// and the compositor draws them afterwards. Where the browser reports paint timing, its report of
// the first contentful paint is awaited, which comes once that frame has been presented. Elsewhere
// the first task after the next frame is the best sign there is. A hidden document paints no
// frames, so there it runs at once rather than waiting to be shown. A report that never comes
// holds the app back by `LONGEST_WAIT_MS` at most.
const LONGEST_WAIT_MS = 2000;

const FIRST_CONTENTFUL_PAINT = 'first-contentful-paint';

function reportsPaints(): boolean {
  if (typeof PerformanceObserver === 'undefined') return false;
  return (PerformanceObserver.supportedEntryTypes ?? []).includes('paint');
}

function once(then: () => void): () => void {
  let done = false;
  return () => {
    if (done) return;
    done = true;
    then();
  };
}

function afterNextFrame(then: () => void): void {
  requestAnimationFrame(() => setTimeout(then, 0));
}

function afterFirstContentfulPaint(then: () => void): void {
  const run = once(then);
  const observer = new PerformanceObserver((entries) => {
    if (!entries.getEntriesByName(FIRST_CONTENTFUL_PAINT).length) return;
    observer.disconnect();
    setTimeout(run, 0);
  });
  // `buffered` also delivers a report that came before the observer did.
  observer.observe({ type: 'paint', buffered: true });
  setTimeout(() => {
    observer.disconnect();
    run();
  }, LONGEST_WAIT_MS);
}

export function afterFirstPaint(then: () => void): void {
  if (document.visibilityState === 'hidden') setTimeout(then, 0);
  else if (reportsPaints()) afterFirstContentfulPaint(then);
  else afterNextFrame(then);
}
