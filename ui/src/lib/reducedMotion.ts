import { MotionGlobalConfig } from 'framer-motion';

// With reduced motion asked for, every animation of the motion library jumps to its end: no
// entrance, page or toast movement, no gliding pill or springing bar. Followed live, as the
// setting can change while the window is open.
export function followReducedMotion(): void {
  const query = window.matchMedia?.('(prefers-reduced-motion: reduce)');
  if (!query) return;
  const apply = () => {
    MotionGlobalConfig.skipAnimations = query.matches;
  };
  apply();
  query.addEventListener('change', apply);
}
