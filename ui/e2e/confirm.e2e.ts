import AxeBuilder from '@axe-core/playwright';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { commands, pageSuite, screenshot, textOf, waitForToast } from './harness';

const open = pageSuite();

const PACKAGES: [string, string, string, string][] = [
  ['Microsoft.BingWeather', 'installed', 'removed', 'registered again where another account kept it'],
  ['Microsoft.GetHelp', 'installed', 'removed', 'registered again where another account kept it'],
];

async function graveViolations(page: Page): Promise<string[]> {
  await page.waitForTimeout(500);
  const { violations } = await new AxeBuilder({ page }).include('[role=alertdialog]').analyze();
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

const focusedName = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent ?? '');

describe('before what cannot be undone', () => {
  it('shows the true applied count at start, before any page is opened', async () => {
    const applied = ['nagle_off', 'telemetry_off', 'mouse_accel_off', 'keyboard_fast'];
    const page = await open('/', { applied });
    await expect.poll(() => textOf(page, 'applied-count')).toBe('4/57');
    await page.getByRole('link', { name: /Game Mode/ }).first().click();
    await page.getByText('2/14 active').waitFor();
  });

  it('asks before removing the app packages, names them, and Escape sends nothing', async () => {
    const page = await open('/c/debloat', { values: { debloat_apps: PACKAGES } });
    const toggle = page.getByRole('switch', { name: 'Remove preinstalled bloatware' });
    await toggle.click();
    const dialog = page.getByRole('alertdialog', { name: 'Remove these app packages?' });
    await dialog.waitFor();
    await expect.poll(() => textOf(page, 'confirm-loss')).toBe('Microsoft.BingWeather\nMicrosoft.GetHelp');
    await dialog.getByText('This cannot be undone').waitFor();
    // The safe choice holds the focus; the destructive one is not the default.
    expect(await focusedName(page)).toBe('Cancel');
    expect(await graveViolations(page)).toEqual([]);
    await screenshot(page, 'confirm-debloat');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await commands(page, 'apply_tweak')).toEqual([]);
    expect(await focusedName(page)).toBe('Remove preinstalled bloatware');
    expect(await toggle.getAttribute('aria-checked')).toBe('false');

    await toggle.click();
    await dialog.getByRole('button', { name: 'Remove app packages' }).click();
    await waitForToast(page, 'Remove preinstalled bloatware applied');
    expect((await commands(page, 'apply_tweak')).map((c) => c.args.id)).toEqual(['debloat_apps']);
  });

  it('asks before emptying the Recycle Bin, alone or with Clean all, naming its size', async () => {
    const page = await open('/c/cleanup', { binBytes: 5 * 1048576 });
    await page.getByRole('button', { name: 'Run Recycle Bin' }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Empty the Recycle Bin?' });
    await dialog.waitFor();
    await expect.poll(() => textOf(page, 'confirm-loss')).toBe('The Recycle Bin on drive C: holds 5 MB; its files will be deleted for good.');
    expect(await graveViolations(page)).toEqual([]);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    // Focus is back on the button that asked.
    expect(await page.getByRole('button', { name: 'Run Recycle Bin' }).evaluate((b) => b === document.activeElement)).toBe(true);
    // Tab stays inside while it is open; Cancel by keyboard likewise sends nothing.
    await page.getByRole('button', { name: 'Clean all' }).click();
    const all = page.getByRole('alertdialog', { name: 'Clean all, Recycle Bin included?' });
    await all.waitFor();
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.closest('[role=alertdialog]') !== null)).toBe(true);
    await all.getByRole('button', { name: 'Cancel' }).click();
    expect(await commands(page, 'run_cleanup')).toEqual([]);

    await page.getByRole('button', { name: 'Clean all' }).click();
    await all.getByRole('button', { name: 'Clean all and empty Recycle Bin' }).click();
    await waitForToast(page, 'Cleanup done, 321 MB freed 🧹');
    expect(await commands(page, 'run_cleanup')).toHaveLength(1);
    // Emptied: asked again, it says so.
    await page.getByRole('button', { name: 'Run Recycle Bin' }).click();
    await expect.poll(() => textOf(page, 'confirm-loss')).toBe('The Recycle Bin on drive C: holds nothing; its files will be deleted for good.');
    await page.keyboard.press('Escape');
  });

  it('asks the same in preview mode, from the sample PC', async () => {
    const page = await open('/c/debloat', null);
    await page.getByRole('switch', { name: 'Remove preinstalled bloatware' }).click();
    await page.getByRole('alertdialog').waitFor();
    await expect.poll(() => textOf(page, 'confirm-loss')).toBe('Microsoft.BingWeather\nMicrosoft.GetHelp\nMicrosoft.XboxGamingOverlay');
    await page.keyboard.press('Escape');
    await page.getByRole('alertdialog').waitFor({ state: 'detached' });
  });
});
