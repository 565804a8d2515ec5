import { onTestFinished } from 'vitest';
import { appStore } from '../store/appStore';

// Every toast raised during the current test, in order, including those already cleared.
export function recordToasts(): { message: string; kind: string }[] {
  const seen: { message: string; kind: string }[] = [];
  const stop = appStore.subscribe((s, prev) => {
    if (s.toast && s.toast !== prev.toast) seen.push({ message: s.toast.message, kind: String(s.toast.kind) });
  });
  onTestFinished(stop);
  return seen;
}
