#!/usr/bin/env node
// @ts-check
// Measures the built page the way a user first meets it:
//   1. the JavaScript the first view loads (every script requested until the network is idle, and
//      those written into index.html, gzip-compressed at level 9), against a budget of 100 KB;
//   2. first contentful paint in headless Chromium from a local server, over 10 fresh loads
//      (no cache, one warm-up load first), against the same for a one-line page, the machine's
//      floor: the page's median may be at most 1.5 times the floor's. Page and floor loads
//      alternate, so a machine that gets busier part-way slows both alike.
// Usage: node bench/ui/page_bench.mjs [page folder]   (default: $ZYNE_PAGE_DIR, else ui/dist)
// Exits 1 when a budget is exceeded.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { browser, median, pageDir, serveFolder, server } from './served_page.mjs';

const JS_BUDGET_BYTES = 100 * 1000;
const FCP_RATIO_BUDGET = 1.5;
const LOADS = 10;

async function firstViewScripts() {
  const context = await browser.newContext();
  const page = await context.newPage();
  /** @type {string[]} */
  const scripts = [];
  page.on('request', (r) => {
    if (r.resourceType() === 'script' || /\.m?js$/.test(new URL(r.url()).pathname)) scripts.push(new URL(r.url()).pathname);
  });
  await page.goto(`${server.url}/`, { waitUntil: 'networkidle' });
  await context.close();
  const rows = [];
  // Scripts written into the document itself count as well.
  const html = await readFile(join(pageDir, 'index.html'), 'utf8');
  for (const [, code] of html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)) {
    const raw = Buffer.from(code);
    if (raw.length) rows.push({ path: 'index.html (inline)', raw: raw.length, gzip: gzipSync(raw, { level: 9 }).length });
  }
  for (const path of scripts) {
    const raw = await readFile(join(pageDir, path));
    rows.push({ path, raw: raw.length, gzip: gzipSync(raw, { level: 9 }).length });
  }
  return rows;
}

/** @param {string} url */
async function fcpOnce(url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  const fcp = await page.evaluate(
    () =>
      new Promise((done) => {
        const read = () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
        const now = read();
        if (now !== undefined) return done(now);
        new PerformanceObserver(() => {
          const t = read();
          if (t !== undefined) done(t);
        }).observe({ type: 'paint', buffered: true });
      }),
  );
  await context.close();
  return /** @type {number} */ (fcp);
}

try {
  const scripts = await firstViewScripts();
  const jsGzip = scripts.reduce((n, s) => n + s.gzip, 0);
  const floorDir = await mkdtemp(join(tmpdir(), 'zyne-fcp-floor-'));
  await writeFile(join(floorDir, 'index.html'), '<!doctype html><html><body><p>floor</p></body></html>');
  const floorServer = await serveFolder(floorDir);
  /** @type {number[]} */
  const samples = [];
  /** @type {number[]} */
  const floorSamples = [];
  for (let i = 0; i <= LOADS; i += 1) {
    const page = await fcpOnce(`${server.url}/`);
    const bare = await fcpOnce(`${floorServer.url}/`);
    // The first round warms the browser and the servers up and is not counted.
    if (i > 0) {
      samples.push(page);
      floorSamples.push(bare);
    }
  }
  await floorServer.close();
  await rm(floorDir, { recursive: true });
  const fcpMedian = median(samples);
  const floor = median(floorSamples);
  const ratio = fcpMedian / floor;

  console.log(`page: ${pageDir}`);
  console.log('first-view scripts (bytes raw → gzip -9):');
  for (const s of scripts) console.log(`  ${s.path}  ${s.raw} → ${s.gzip}`);
  console.log(`first-view JavaScript gzip: ${(jsGzip / 1000).toFixed(1)} KB (budget ${JS_BUDGET_BYTES / 1000} KB)`);
  console.log(`first contentful paint, ${LOADS} loads (ms): ${samples.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`machine floor (one-line page), ${LOADS} loads (ms): ${floorSamples.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`first contentful paint median: ${fcpMedian.toFixed(0)} ms; floor median: ${floor.toFixed(0)} ms`);
  console.log(`ratio page / floor: ${ratio.toFixed(2)} (budget ≤ ${FCP_RATIO_BUDGET})`);
  const ok = jsGzip <= JS_BUDGET_BYTES && ratio <= FCP_RATIO_BUDGET;
  console.log(
    JSON.stringify({
      js_gzip_bytes: jsGzip,
      fcp_median_ms: Math.round(fcpMedian),
      floor_median_ms: Math.round(floor),
      fcp_ratio: Number(ratio.toFixed(2)),
      fcp_ms: samples,
      floor_ms: floorSamples,
      ok,
    }),
  );
  process.exitCode = ok ? 0 : 1;
} finally {
  await browser.close();
  await server.close();
}
