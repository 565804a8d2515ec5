import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { pageSuite, screenshot, waitForToast } from './harness';
import { colourDistance, meanColour } from './pixels';

// Windows High Contrast, as Chromium emulates it: every state must still be drawn, in the
// system's colours. Axe cannot see this, so the pixels are read.

const open = pageSuite();
const forced = { forcedColors: 'active' } as const;
const ROUTES = ['/', '/gamemode', '/history', '/all', '/c/performance', '/c/network', '/c/cleanup', '/settings'];

const sidebarEntries = (page: Page) => page.locator('nav[aria-label="Pages"] a');

describe('forced colours', () => {
  it.each(ROUTES)('%s marks the current page in the sidebar so it differs from the others', async (route) => {
    const page = await open(route, null, forced);
    await page.locator('h1').waitFor();
    await page.waitForTimeout(400);
    const current = page.locator('nav[aria-label="Pages"] a[aria-current="page"]');
    expect(await current.count()).toBe(1);
    const other = sidebarEntries(page).and(page.locator(':not([aria-current])')).first();
    const [mine, theirs] = [await meanColour(current), await meanColour(other)];
    expect(colourDistance(mine, theirs), `${mine} vs ${theirs}`).toBeGreaterThan(60);
    // Every button keeps a border, so it still looks like one.
    const borderless = await page.evaluate(() =>
      [...document.querySelectorAll('main button')]
        .filter((b) => (b as HTMLElement).offsetParent && getComputedStyle(b).borderTopStyle === 'none')
        .map((b) => b.getAttribute('aria-label') ?? b.textContent),
    );
    expect(borderless).toEqual([]);
    // A heading or the content area draws no box around itself until it has focus.
    const boxed = await page.evaluate(() =>
      [...document.querySelectorAll('main, main h1')]
        .filter((e) => e !== document.activeElement && getComputedStyle(e).outlineStyle !== 'none')
        .map((e) => e.tagName),
    );
    expect(boxed).toEqual([]);
  });

  it.each(['cards', 'list'])('draws a switch on and off differently in the %s view, and a pressed toggle as pressed', async (view) => {
    const page = await open('/c/network', null, forced);
    if (view === 'list') await page.getByRole('button', { name: 'List', exact: true }).click();
    const nagle = page.getByRole('switch', { name: "Disable Nagle's algorithm", exact: true });
    const off = await meanColour(nagle);
    await nagle.click();
    await waitForToast(page, "Disable Nagle's algorithm applied");
    await page.waitForTimeout(400);
    const on = await meanColour(nagle);
    expect(colourDistance(on, off), `${on} vs ${off}`).toBeGreaterThan(60);
    await screenshot(page, `forced-colours-network-${view}`);

    const dash = await open('/', null, forced);
    const ram = dash.getByRole('button', { name: 'RAM', exact: true });
    const cpu = dash.getByRole('button', { name: 'CPU', exact: true });
    await cpu.waitFor();
    await dash.waitForTimeout(400);
    const pressed = (await cpu.getAttribute('aria-pressed')) === 'true' ? cpu : ram;
    const unpressed = pressed === cpu ? ram : cpu;
    expect(colourDistance(await meanColour(pressed), await meanColour(unpressed))).toBeGreaterThan(60);
    // The window's buttons keep their icons.
    expect(colourDistance(await meanColour(dash.getByRole('button', { name: 'Close' })), [0, 0, 0])).toBeGreaterThan(3);
  });
});
