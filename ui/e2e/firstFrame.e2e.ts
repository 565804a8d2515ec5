import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openPage, startSession, type Session } from './harness';

// How the frame looks where it paints: the glow behind the window, the dot beside the title
// (pulsing, or held at the pulse's first step), the title bar's hairline and fill, the sidebar's
// contents, and whether the first frame's inline rules are there.
const frameLook = (page: Page) =>
  page.evaluate(() => {
    const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
    return {
      title: document.querySelector('.titlebar-drag')?.textContent?.trim(),
      glow: style('body').backgroundImage,
      pulse: `${style('.animate-pulse-glow').animationName} ${style('.animate-pulse-glow').opacity}`,
      bar: `${style('.titlebar-drag').borderBottomWidth} ${style('.titlebar-drag').backgroundColor}`,
      sidebar: document.querySelector('aside')?.childElementCount,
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

  it('paints the window frame from the document alone, flat and still, before any script runs', async () => {
    const context = await session.browser.newContext({ javaScriptEnabled: false });
    try {
      const page = await context.newPage();
      const fetched: string[] = [];
      page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
      await page.goto(`${session.server.url}/`, { waitUntil: 'networkidle' });
      // Nothing but the document: no stylesheet, no image, not even the app's entry.
      expect(fetched.filter((path) => path !== '/' && path !== '/logo.png')).toEqual([]);
      expect(await frameLook(page)).toEqual({
        title: 'ZYNE Zazevi',
        glow: 'none',
        pulse: 'none 0.6',
        bar: '0px rgba(0, 0, 0, 0)',
        sidebar: 0,
        inlineRules: 1,
      });
    } finally {
      await context.close();
    }
  });

  it('gets its glow, its pulse and its contents once the app is up, its code fetched after that frame was shown', async () => {
    const opened = await openPage(session, '/');
    try {
      const { page } = opened;
      await page.locator('h1', { hasText: 'Dashboard' }).waitFor();
      const look = await frameLook(page);
      expect(look).toMatchObject({ inlineRules: 0, bar: '1px rgba(10, 14, 26, 0.6)' });
      expect(look.pulse).toMatch(/^pulse-glow /);
      expect(look.sidebar).toBeGreaterThan(0);
      expect(look.glow).toMatch(/^radial-gradient\(.*radial-gradient\(/);
      const [paint, entry] = await page.evaluate(() => [
        performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
        performance.getEntriesByType('resource').find((r) => /\/assets\/index-[^/]*\.js$/.test(r.name))?.startTime,
      ]);
      expect(paint).toBeGreaterThan(0);
      expect(entry).toBeGreaterThanOrEqual(paint!);
      expect(opened.errors).toEqual([]);
    } finally {
      await opened.close();
    }
  });
});
