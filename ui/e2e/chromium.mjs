// @ts-check
// Debian's chromium, headless; no browser is ever downloaded.
export const CHROMIUM_PATH = process.env.ZYNE_CHROMIUM ?? '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];
