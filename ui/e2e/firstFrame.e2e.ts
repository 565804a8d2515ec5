import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openPage, startSession, type Session } from './harness';

// How the frame looks where it paints: the glow behind the window, the pulsing dot beside the
// title, the blurred halo behind the logo, and whether the first frame's inline rules are there.
const frameLook = (page: Page) =>
  page.evaluate(() => {
    const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
    return {
      title: document.querySelector('.titlebar-drag')?.textContent?.trim(),
      glow: style('body').backgroundImage,
      pulse: `${style('.animate-pulse-glow').animationName} ${style('.animate-pulse-glow').animationPlayState}`,
      halo: style('.blur-\\[12px\\]').filter,
      inlineRules: document.querySelectorAll('style[data-shell-sheet]').length,
    };
  });

describe('the first frame', () => {
  let session: Session;
  beforeAll(async () => {
    session = await startSession();
  });
  afterAll(async () => {
    await session.close();
  });

  it('paints from the document alone, flat and still, before any script runs', async () => {
    const context = await session.browser.newContext({ javaScriptEnabled: false });
    try {
      const page = await context.newPage();
      const fetched: string[] = [];
      page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
      await page.goto(`${session.server.url}/`, { waitUntil: 'networkidle' });
      // Not even the full stylesheet: fetching and parsing it would hold that frame back.
      expect(fetched.filter((path) => !/^\/(|logo\.png|assets\/index-[^/]*\.js)$/.test(path))).toEqual([]);
      expect(await frameLook(page)).toEqual({
        title: 'ZYNE Zazevi',
        glow: 'none',
        pulse: 'pulse-glow paused',
        halo: 'blur(12px)',
        inlineRules: 1,
      });
    } finally {
      await context.close();
    }
  });

  it('gets its glow and its pulse once the app is up, its code fetched after that frame was shown', async () => {
    const opened = await openPage(session, '/');
    try {
      const { page } = opened;
      await page.locator('h1', { hasText: 'Dashboard' }).waitFor();
      const look = await frameLook(page);
      expect(look).toMatchObject({ pulse: 'pulse-glow running', halo: 'blur(12px)', inlineRules: 0 });
      expect(look.glow).toMatch(/^radial-gradient\(.*radial-gradient\(/);
      const [paint, boot] = await page.evaluate(() => [
        performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
        performance.getEntriesByType('resource').find((r) => /\/assets\/boot-[^/]*\.js$/.test(r.name))?.startTime,
      ]);
      expect(paint).toBeGreaterThan(0);
      expect(boot).toBeGreaterThanOrEqual(paint!);
      expect(opened.errors).toEqual([]);
    } finally {
      await opened.close();
    }
  });
});
