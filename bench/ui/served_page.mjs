// @ts-check
// What the page benchmarks share: the built page (the folder given first on the command line,
// else $ZYNE_PAGE_DIR, else ui/dist) served from a local server, and a headless Chromium.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const uiDir = join(root, 'ui');
export const { serveFolder } = await import(join(uiDir, 'e2e/staticServer.mjs'));
const { CHROMIUM_ARGS, CHROMIUM_PATH } = await import(join(uiDir, 'e2e/chromium.mjs'));
/** @type {typeof import('playwright-core')} */
const { chromium } = createRequire(join(uiDir, 'package.json'))('playwright-core');

export const pageDir = resolve(process.argv[2] ?? process.env.ZYNE_PAGE_DIR ?? join(uiDir, 'dist'));
export const server = await serveFolder(pageDir);
export const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });

/** @param {number[]} xs */
export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
