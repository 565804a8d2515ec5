#!/usr/bin/env node
// @ts-check
// The History page over a journal of 10,000 entries (the test's fake host), paged through with
// "Load more" in pages of 50: the time from the click until the page's new cards are laid out,
// for each page, against the first pages'. Each page may take at most 1.5 times the first: the
// median of each fifth of the pages against the median of the first ten ("x_page", the largest
// of the five, is the budget).
// Usage: node bench/ui/history_bench.mjs [page folder]   (default: $ZYNE_PAGE_DIR, else ui/dist)
// Exits 1 when the budget is exceeded.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { browser, median, server, uiDir } from './served_page.mjs';

const ENTRIES = 10000;
const PAGES = ENTRIES / 50;
const RATIO_BUDGET = 1.5;

const fakeHost = await readFile(join(uiDir, 'e2e/fakeHost.js'), 'utf8');

const journal = Array.from({ length: ENTRIES }, (_, n) => ({
  entry: n.toString(16).padStart(16, '0'),
  time: new Date(Date.UTC(2026, 0, 1) + n * 60_000).toISOString().replace(/\.\d{3}Z$/, 'Z'),
  action: n % 2 ? 'revert' : 'apply',
  ids: ['keyboard_fast'],
  outcome: 'ok',
  changes: n % 2 ? [] : [{ tweak: 'keyboard_fast', item: 'KeyboardDelay', before: '2', after: '0' }],
}));

try {
  const page = await browser.newPage();
  await page.addInitScript({ content: `window.__FAKE_HOST__ = ${JSON.stringify({ journal })};\n${fakeHost}` });
  await page.goto(`${server.url}/#/history`);
  await page.getByRole('button', { name: /^Load more/ }).waitFor();
  // From the click until the button's count of older entries changes (or it goes, on the last
  // page), with the layout of the page as it is then forced at once, so that neither the fake
  // host's timer nor the display's frames round the times.
  const times = [];
  for (let n = 1; n < PAGES; n += 1) {
    times.push(
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const button = () => document.querySelector('[data-testid="load-more"]');
            const before = button()?.textContent;
            let start = 0;
            const observer = new MutationObserver(() => {
              if (button() !== null && button()?.textContent === before) return;
              observer.disconnect();
              void document.body.offsetHeight;
              resolve(performance.now() - start);
            });
            observer.observe(document.body, { subtree: true, childList: true, characterData: true });
            start = performance.now();
            /** @type {HTMLButtonElement | null} */ (button())?.click();
          }),
      ),
    );
  }
  const first = median(times.slice(0, 10));
  const fifths = [0, 1, 2, 3, 4].map((k) => median(times.slice((k * times.length) / 5, ((k + 1) * times.length) / 5)) / first);
  const ratio = Math.max(...fifths);
  console.log(
    `history pages of 50 up to ${PAGES * 50} cards: first pages ${first.toFixed(1)} ms; each fifth of the pages against them ${fifths.map((x) => x.toFixed(2)).join(' ')}; x_page ${ratio.toFixed(2)}`,
  );
  process.exitCode = ratio <= RATIO_BUDGET ? 0 : 1;
} finally {
  await browser.close();
  await server.close();
}
