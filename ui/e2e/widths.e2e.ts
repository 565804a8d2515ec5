import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { pageSuite } from './harness';

// Every width and zoom: no horizontal scrolling, nothing over the content, the sidebar giving
// way to icons and then to a menu. 200 % zoom of the 1180 × 760 window is 590 × 380 CSS px.

const open = pageSuite();
const ROUTES = ['/', '/c/network', '/history', '/settings', '/all'];
const SIZES: [string, number, number][] = [
  ['800', 800, 760],
  ['1180', 1180, 760],
  ['1920', 1920, 1080],
  ['200 % zoom', 590, 380],
];

const layout = (page: Page) =>
  page.evaluate(() => {
    const main = document.querySelector('main')!;
    const aside = document.querySelector('aside')!.getBoundingClientRect();
    return {
      pageScrolls: document.documentElement.scrollWidth > window.innerWidth,
      mainScrolls: main.scrollWidth > main.clientWidth,
      overlap: aside.width > 0 && aside.right > main.getBoundingClientRect().left + 1,
      sidebar: Math.round(aside.width),
      frame: Math.round(main.querySelector('header')!.parentElement!.getBoundingClientRect().width),
    };
  });

describe.each(SIZES)('at %s', (_, width, height) => {
  it.each(ROUTES)('%s has no horizontal scrolling or overlap', async (route) => {
    const page = await open(route, null, { viewport: { width, height } });
    await page.locator('h1').waitFor();
    await page.waitForTimeout(300);
    const seen = await layout(page);
    expect(seen).toMatchObject({ pageScrolls: false, mainScrolls: false, overlap: false });
    expect(seen.sidebar).toBe(width >= 900 ? 256 : width >= 640 ? 72 : 0);
    if (width === 1920) expect(seen.frame).toBeGreaterThan(1300);
  });
});

describe('the sidebar', () => {
  // The window's default size, a small laptop's, and 200 % zoom of the default.
  it.each([
    [1232, 812],
    [1024, 640],
    [616, 406],
  ])('shows Settings without scrolling at %i × %i', async (width, height) => {
    const page = await open('/', null, { viewport: { width, height } });
    await page.locator('h1').waitFor();
    if (width < 640) await page.getByRole('button', { name: 'Menu' }).click();
    const settings = page.getByRole('link', { name: 'Settings' });
    const seen = await settings.evaluate((link) => {
      const r = link.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { inView: r.top >= 0 && r.bottom <= window.innerHeight, reachable: !!hit && link.contains(hit) };
    });
    expect(seen).toEqual({ inView: true, reachable: true });
  });

  // WebKit scrolls a focused entry only as far as needed: the entry must land clear of Settings.
  it('brings an entry into sight above Settings, not under it', async () => {
    const page = await open('/', null, { viewport: { width: 1024, height: 640 } });
    const cleanup = page.getByRole('link', { name: /^Cleanup/ });
    const reachable = await cleanup.evaluate((link) => {
      link.scrollIntoView({ block: 'nearest' });
      const r = link.getBoundingClientRect();
      return link.contains(document.elementFromPoint(r.left + r.width / 2, r.bottom - 2));
    });
    expect(reachable).toBe(true);
  });
});

describe('the narrow sidebar', () => {
  it('shows a label beside its icon on focus at 800 px', async () => {
    const page = await open('/', null, { viewport: { width: 800, height: 760 } });
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    const label = page.locator('nav a[aria-current="page"] .nav-label');
    const box = await label.boundingBox();
    expect(box!.width).toBeGreaterThan(40);
    expect(await label.innerText()).toContain('Dashboard');
  });

  it('folds behind a menu button at 200 % zoom, which opens and closes it', async () => {
    const page = await open('/', null, { viewport: { width: 590, height: 380 } });
    const menu = page.getByRole('button', { name: 'Menu' });
    expect(await page.getByRole('link', { name: /^Network/ }).isVisible()).toBe(false);
    await menu.click();
    await page.getByRole('link', { name: /^Network/ }).click();
    await page.locator('h1', { hasText: 'Network' }).waitFor();
    expect(await menu.getAttribute('aria-expanded')).toBe('false');
    expect(await page.getByRole('link', { name: /^Network/ }).isVisible()).toBe(false);
  });

  it('puts cards in two columns at 1920 px', async () => {
    const page = await open('/c/privacy', null, { viewport: { width: 1920, height: 1080 } });
    await page.locator('main .card').first().waitFor();
    await page.waitForTimeout(400);
    const lefts = await page.locator('main .cards-grid > .card').evaluateAll((cards) => [...new Set(cards.map((c) => Math.round(c.getBoundingClientRect().left)))]);
    expect(lefts.length).toBe(2);
  });
});
