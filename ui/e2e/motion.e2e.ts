import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { pageSuite } from './harness';

// The dashboard stays open for hours. Whatever moves on it must come to rest, and its live
// figures glide by the browser's own transitions: a script animating each figure after every
// 1.5 s poll keeps WebKitGTK's web process growing for as long as the window is open.

const open = pageSuite();

const STEADY = { cpu_usage: 30, ram_used: 8, ram_total: 16, processes: 140 };

// Every animation of the document (CSS animations and transitions, and those the motion library
// hands to the browser) that is set to run without end, by the element it moves.
const endless = (page: Page) =>
  page.evaluate(() =>
    document
      .getAnimations()
      .filter((a) => a.effect?.getComputedTiming().endTime === Infinity)
      .map((a) => {
        const target = (a.effect as KeyframeEffect | null)?.target;
        return `${(a as CSSAnimation).animationName ?? a.id} on ${target?.getAttribute('class') ?? '?'}`;
      }),
  );

// Frames asked for by script in the given time: the motion library and any loop of the page's
// own draw through requestAnimationFrame, counted from before the page's first script.
const COUNT_FRAMES = `{
  const ask = window.requestAnimationFrame.bind(window);
  window.__frames = 0;
  window.requestAnimationFrame = (callback) => { window.__frames += 1; return ask(callback); };
}`;
const framesIn = (page: Page, ms: number) =>
  page.evaluate(
    (ms) =>
      new Promise<number>((done) => {
        const w = window as unknown as { __frames: number };
        const before = w.__frames;
        setTimeout(() => done(w.__frames - before), ms);
      }),
    ms,
  );

describe('motion on the dashboard', () => {
  it('runs no animation without end while the figures change', async () => {
    const page = await open('/');
    await page.locator('h1', { hasText: 'Dashboard' }).waitFor();
    await page.getByTestId('process-count').filter({ hasText: /^[0-9]+$/ }).waitFor();
    expect(await endless(page)).toEqual([]);
    // Nor on Game Mode's page while Game Mode is off.
    await page.locator('nav a[href="#/gamemode"]').click();
    await page.locator('h1', { hasText: 'ZYNE Game Mode' }).waitFor();
    expect(await endless(page)).toEqual([]);
  });

  it.each([
    ['hold still', { answers: { get_live_stats: STEADY } }, '140'],
    ['change with every poll', {}, /^[0-9]+$/],
  ] as const)('asks for no script frames once the cards are in, while the figures %s', async (_how, host, count) => {
    const page = await open('/', host);
    await page.addInitScript({ content: COUNT_FRAMES });
    await page.reload();
    await page.getByTestId('process-count').filter({ hasText: count }).waitFor();
    // The cards' entrance takes about a second; three polls follow.
    await page.waitForTimeout(1500);
    expect(await framesIn(page, 4500)).toBe(0);
  });
});
