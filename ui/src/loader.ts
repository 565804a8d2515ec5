import { afterFirstPaint } from './lib/afterFirstPaint';

// Runs inline at the end of index.html, in place of the tag that would load the app's entry: the
// entry is fetched only once the frame above is on screen, as fetching, compiling and running it
// sooner would compete with that frame for the processor. The build writes the entry's address
// into this script's data-entry attribute (tooling/deferEntry.ts).
//
// The entry is imported rather than added as a <script src>: under the page's Trusted Types
// policy a script address written from a string is refused, and import() is no such sink, so the
// page needs no Trusted Types policy of its own (tooling/contentSecurityPolicy.ts).
const entry = document.currentScript?.dataset.entry;
if (entry) {
  afterFirstPaint(() => {
    void import(/* @vite-ignore */ entry);
  });
}
