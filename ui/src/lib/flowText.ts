import { findTweak } from '../catalogue';

// The name a progress line shows for the tweak in flight; an id the catalogue lacks shows as is.
export function stepName(id: string): string {
  return findTweak(id)?.name ?? id;
}

// What a stopped flow tells the user: "Stopped after 12 of 37 optimizations".
export function stoppedText(done: number, total: number, items: string): string {
  return `Stopped after ${done} of ${total} ${items}`;
}
