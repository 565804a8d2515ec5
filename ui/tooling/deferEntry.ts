import { fileURLToPath } from 'node:url';
import { build, type Plugin } from 'vite';

// The built index.html loads the app's entry from a module script in its head. Such a script is
// fetched while the document parses and run before the first frame is drawn, and on a busy
// machine it holds that frame back. The tag goes; in its place, at the end of the body, a small
// inline loader (src/loader.ts) imports the entry once the frame is on screen.
const ENTRY_TAG = /<script type="module" crossorigin src="([^"]+)"><\/script>\s*/;
const LOADER = fileURLToPath(new URL('../src/loader.ts', import.meta.url));

async function bundledLoader(): Promise<string> {
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: true,
      lib: { entry: LOADER, formats: ['iife'], name: 'zyneLoader', fileName: 'loader' },
    },
  });
  const [bundle] = Array.isArray(output) ? output : [output];
  if (!bundle || !('output' in bundle)) throw new Error('the loader did not build');
  const chunk = bundle.output.find((o) => o.type === 'chunk');
  if (!chunk) throw new Error('the loader built no code');
  return chunk.code.trim();
}

export function deferEntry(): Plugin {
  return {
    name: 'zyne-defer-entry',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html) {
        const tag = ENTRY_TAG.exec(html);
        if (!tag) throw new Error('index.html has no entry script to defer');
        const loader = await bundledLoader();
        return html
          .replace(tag[0], '')
          .replace('</body>', `  <script data-entry="${tag[1]}">${loader}</script>\n  </body>`);
      },
    },
  };
}
