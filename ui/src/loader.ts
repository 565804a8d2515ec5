import { afterFirstPaint } from './lib/afterFirstPaint';

// Runs inline at the end of index.html, in place of the tag that would load the app's entry: the
// entry is fetched only once the frame above is on screen, as fetching, compiling and running it
// sooner would compete with that frame for the processor. The build writes the entry's address
// into this script's data-entry attribute (tooling/deferEntry.ts).
const entry = document.currentScript?.dataset.entry;
if (entry) {
  afterFirstPaint(() => {
    const script = document.createElement('script');
    script.type = 'module';
    script.crossOrigin = '';
    script.src = entry;
    document.head.append(script);
  });
}
