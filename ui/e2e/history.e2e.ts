import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cardNamed, commands, hostCalls, pageSuite, screenshot, textOf, toasts, waitForToast, type FakeHostConfig } from './harness';

// The History page over the host's journal and over the preview's, undo to before from the page
// and from a tweak's card, and the journal groups every bulk flow sends.

const open = pageSuite();

const entry = (page: Page, title: string): Locator =>
  page.getByRole('listitem').filter({ has: page.getByRole('heading', { name: title, exact: true }) });

const KEYBOARD: FakeHostConfig['values'] = { keyboard_fast: [['KeyboardDelay', '2', '0', '1'], ['KeyboardSpeed', '20', '31', '31']] };
const today = (h: number, m: number) => {
  const at = new Date();
  at.setHours(h, m, 0, 0);
  return at.toISOString().replace(/\.\d{3}Z$/, 'Z');
};
const seeded = (n: number, more: Record<string, unknown>) => ({
  entry: (0x100 + n).toString(16).padStart(16, '0'),
  time: today(0, n),
  ids: [],
  outcome: 'ok',
  ...more,
});

describe('the History page', () => {
  it('outside the host: an apply shows by day with its values, undo brings them back, and the history copies as text', async () => {
    const page = await open('/c/input', null);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.getByRole('switch', { name: 'Fastest keyboard repeat', exact: true }).click();
    await waitForToast(page, 'Fastest keyboard repeat applied');
    await page.getByRole('link', { name: /History/ }).click();
    await page.getByRole('heading', { name: 'Today' }).waitFor();
    const applied = entry(page, 'Applied Fastest keyboard repeat');
    await applied.getByText('KeyboardDelay: 2 → 0').waitFor();
    await screenshot(page, 'history-preview');
    await applied.getByRole('button', { name: 'Undo Fastest keyboard repeat to before' }).click();
    await waitForToast(page, 'Fastest keyboard repeat undone to before');
    await entry(page, 'Undid Fastest keyboard repeat').waitFor();
    // Undone, the apply no longer offers it; the way back is now the history itself.
    await expect.poll(() => applied.getByRole('button', { name: /to before$/ }).count()).toBe(0);

    await page.getByRole('button', { name: 'Copy as text' }).click();
    await waitForToast(page, 'History copied');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied).toMatch(/^ZYNE Zazevi history\n\nToday\n {2}\d\d:\d\d {2}Undid Fastest keyboard repeat: Done\n/);
    expect(copied).toContain('Applied Fastest keyboard repeat: Done\n         KeyboardDelay: 2 → 0\n');
    await page.getByRole('link', { name: /Input/ }).click();
    expect(await page.getByRole('switch', { name: 'Fastest keyboard repeat', exact: true }).getAttribute('aria-checked')).toBe('false');
  });

  it('makes errors, partial flows and what cannot be undone stand out, says a journal problem once, and pages', async () => {
    const older = Array.from({ length: 52 }, (_, i) => seeded(i, { time: '2026-12-30T08:00:00Z', action: 'cleanup', ids: ['clean_temp'], freed_bytes: 1048576 * (i + 1) }));
    const page = await open('/history', {
      journalProblem: 'journal.jsonl is read-only',
      journal: [
        ...older,
        seeded(60, { action: 'restore_point', group: 'aaaaaaaaaaaaaaaa', flow: 'optimize' }),
        seeded(61, { action: 'apply', ids: ['nagle_off'], group: 'aaaaaaaaaaaaaaaa', flow: 'optimize', outcome: 'no network interface' }),
        seeded(62, {
          action: 'apply',
          ids: ['debloat_apps'],
          cannot_undo: [{ tweak: 'debloat_apps', items: ['Microsoft.BingWeather', 'Microsoft.GetHelp'], note: 'Reinstall from the Microsoft Store' }],
        }),
        seeded(63, { action: 'apply', ids: ['menu_delay_off'], undoable: ['menu_delay_off'], changes: [{ tweak: 'menu_delay_off', item: 'MenuShowDelay', before: '200', after: '0' }] }),
      ],
      forgotten: ['menu_delay_off'],
    });
    await page.getByText('The history cannot be kept right now (journal.jsonl is read-only).').waitFor();
    expect(await page.getByText(/journal\.jsonl is read-only/).count()).toBe(1);
    await entry(page, "Applied Disable Nagle's algorithm").getByText('Failed: no network interface').waitFor();
    // A flow is one run: its heading counts the changes and says what failed.
    await page.getByRole('button', { name: 'Optimize now · 1 change · 1 failed', exact: true }).waitFor();
    await entry(page, 'Applied Remove preinstalled bloatware')
      .getByText('Cannot be undone: Microsoft.BingWeather, Microsoft.GetHelp. Reinstall from the Microsoft Store')
      .waitFor();
    await screenshot(page, 'history-host', true);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.getByRole('button', { name: 'Copy as text' }).click();
    await waitForToast(page, 'History copied');
    // The whole journal, also the lines not yet paged in.
    expect((await page.evaluate(() => navigator.clipboard.readText())).match(/Cleaned Temporary files/g)).toHaveLength(52);

    // 56 lines, 50 to a page.
    await page.getByRole('button', { name: 'Load more (6 older)' }).click();
    await expect.poll(() => page.getByRole('heading', { name: /^Cleaned Temporary files$/ }).count()).toBe(52);
    expect((await commands(page, 'history')).map((c) => c.args)).toEqual([
      { offset: '0', limit: '50' },
      { offset: '0', limit: '200' },
      { offset: '50', limit: '50' },
    ]);

    // The host no longer holds the earlier state: the page offers the tweak's own revert.
    const menu = entry(page, 'Applied Remove menu delay');
    await menu.getByRole('button', { name: 'Undo Remove menu delay to before' }).click();
    await waitForToast(page, 'No earlier state of Remove menu delay is recorded: turn it off instead');
    await menu.getByRole('button', { name: 'Turn off Remove menu delay instead' }).click();
    await waitForToast(page, 'Remove menu delay reverted');
    expect((await commands(page, 'revert_tweak')).map((c) => c.args)).toEqual([{ id: 'menu_delay_off' }]);
    // Reloaded as far as paged, the newest line is the revert.
    await entry(page, 'Reverted Remove menu delay').waitFor();
    expect((await commands(page, 'history')).at(-1)!.args).toEqual({ offset: '0', limit: '56' });
  });

  it('pages a long journal 50 at a time and copies all of it in pages, each flow under its heading', async () => {
    const flow = (n: number, group: string) => seeded(n, { action: 'apply', ids: ['keyboard_fast'], group, flow: 'optimize' });
    const singles = Array.from({ length: 430 }, (_, i) => seeded(i, { time: '2026-12-30T08:00:00Z', action: 'cleanup', ids: ['clean_temp'] }));
    const page = await open('/history', {
      journal: [...singles, ...[0, 1, 2].map((i) => flow(500 + i, 'bbbbbbbbbbbbbbbb')), seeded(510, { action: 'apply', ids: ['nagle_off'] })],
    });
    await page.getByRole('button', { name: 'Optimize now · 3 changes', exact: true }).waitFor();
    const cleaned = page.getByRole('heading', { name: /^Cleaned Temporary files$/ });
    await page.getByRole('button', { name: 'Load more (384 older)' }).click();
    await expect.poll(() => cleaned.count()).toBe(96);
    await page.getByRole('button', { name: 'Load more (334 older)' }).waitFor();

    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.getByRole('button', { name: 'Copy as text' }).click();
    await waitForToast(page, 'History copied');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied.match(/Cleaned Temporary files/g)).toHaveLength(430);
    expect(copied).toMatch(/\n {2}\d\d:\d\d {2}Applied Disable Nagle's algorithm: Done\n {2}Optimize now · 3 changes\n( {4}\d\d:\d\d {2}Applied Fastest keyboard repeat: Done\n){3}/);
    expect((await commands(page, 'history')).map((c) => c.args)).toEqual([
      { offset: '0', limit: '50' },
      { offset: '50', limit: '50' },
      { offset: '0', limit: '200' },
      { offset: '200', limit: '200' },
      { offset: '400', limit: '200' },
    ]);
  });

  it('undoes everything since an entry, newest first after a restore point, and stops part-way', async () => {
    const ids = ['keyboard_fast', 'menu_delay_off', 'mouse_hover_fast', 'sticky_keys_off', 'filter_keys_off', 'mouse_accel_off'];
    const page = await open('/history', {
      applied: ids,
      delays: { undo_tweak: 300, create_restore_point: 300 },
      journal: [seeded(1, { action: 'apply', ids: ['nagle_off'], undoable: ['nagle_off'] }), ...ids.map((id, i) => seeded(10 + i, { action: 'apply', ids: [id], undoable: [id] }))],
    });
    const started = entry(page, 'Applied Fastest keyboard repeat');
    await started.getByRole('button', { name: 'Undo everything since this' }).click();
    // The progress shows at the row that started it, and only there.
    const progress = started.getByTestId('progress-undoSince');
    await progress.waitFor();
    expect(await page.getByTestId('progress-undoSince').count()).toBe(1);
    await expect.poll(async () => Number((await textOf(page, 'progress-undoSince-count')).split('/')[0]), { timeout: 30_000 }).toBeGreaterThanOrEqual(2);
    expect(await progress.getByRole('progressbar').getAttribute('aria-valuemax')).toBe('6');
    const earlier = (await toasts(page)).length;
    await progress.getByRole('button', { name: 'Stop' }).click();
    const stopped = /^Stopped after (\d+) of 6 changes$/;
    await expect.poll(async () => (await toasts(page)).slice(earlier).find((t) => stopped.test(t)), { timeout: 30_000 }).toBeTruthy();
    const done = Number((await toasts(page)).slice(earlier).find((t) => stopped.test(t))!.match(stopped)![1]);
    await progress.waitFor({ state: 'detached' });
    await page.waitForTimeout(400);

    const calls = await hostCalls(page);
    const begin = calls.find((c) => c.cmd === 'begin_flow')!;
    expect(begin.args).toEqual({ flow: 'undo_since', ids: [] });
    const group = (await commands(page, 'create_restore_point'))[0]!.args.group;
    expect(typeof group).toBe('string');
    const undone = await commands(page, 'undo_tweak');
    expect(undone.map((c) => ({ id: c.args.id, group: c.args.group }))).toEqual([...ids].reverse().slice(0, done).map((id) => ({ id, group })));
    // Each undo names the entry whose prior the page showed.
    expect(undone.every((c) => typeof c.args.entry === 'string')).toBe(true);
    expect(done).toBeGreaterThanOrEqual(2);
    expect(done).toBeLessThan(6);
    expect((await commands(page, 'end_flow')).map((c) => c.args)).toEqual([{ group }]);
    // The page reads the journal again: the undone changes are there, nagle_off was never touched.
    await expect.poll(() => page.getByRole('heading', { name: /^Undid / }).count()).toBe(done);
  });
});

describe('the History page by run', () => {
  it('shows one Optimize now as one folded group, opened by keyboard, undone by its one "Undo this run" with the progress there', async () => {
    const page = await open('/', { delays: { undo_tweak: 20 } });
    await page.getByRole('button', { name: 'Optimize now' }).click();
    await waitForToast(page, '37 optimizations applied 🚀');
    await page.getByRole('link', { name: /History/ }).click();
    const toggle = page.getByRole('button', { name: 'Optimize now · 37 changes', exact: true });
    await toggle.waitFor();
    expect(await toggle.getAttribute('aria-expanded')).toBe('false');
    expect(await page.getByRole('button', { name: 'Undo this run' }).count()).toBe(1);
    expect(await page.getByRole('button', { name: 'Undo everything since this' }).count()).toBe(0);
    await screenshot(page, 'history-run-folded');

    await toggle.focus();
    await page.keyboard.press('Enter');
    expect(await toggle.getAttribute('aria-expanded')).toBe('true');
    expect(await page.getByRole('heading', { name: /^Applied / }).count()).toBe(37);
    // Inside the run its name is said once, in the heading.
    expect(await page.getByTestId('flow-label').count()).toBe(0);
    await page.keyboard.press('Space');
    expect(await toggle.getAttribute('aria-expanded')).toBe('false');

    const applies = (await commands(page, 'apply_tweak')).map((c) => c.args.id as string);
    await page.getByRole('button', { name: 'Undo this run' }).click();
    const run = page.getByTestId(/^run-/);
    await run.getByTestId('progress-undoSince').waitFor();
    expect(await page.getByTestId('progress-undoSince').count()).toBe(1);
    await waitForToast(page, 'Undid 37 changes');
    const undone = (await commands(page, 'undo_tweak')).map((c) => c.args.id);
    expect(undone).toEqual([...applies].reverse());
    expect((await commands(page, 'create_restore_point')).length).toBe(2);
  });
});

describe('the History page by run, outside the host', () => {
  it('shows one Optimize now as one group with its "Undo this run"', async () => {
    const page = await open('/', null);
    await page.getByRole('button', { name: 'Optimize now' }).click();
    await waitForToast(page, '37 optimizations applied 🚀');
    await page.getByRole('link', { name: /History/ }).click();
    const toggle = page.getByRole('button', { name: 'Optimize now · 37 changes', exact: true });
    await toggle.waitFor();
    expect(await toggle.getAttribute('aria-expanded')).toBe('false');
    const run = page.getByTestId(/^run-/).filter({ has: toggle });
    expect(await run.getByRole('button', { name: 'Undo this run' }).count()).toBe(1);
  });
});

describe('the History page as rows arrive', () => {
  it.each([
    { name: 'at the top of the page', scroll: 0 },
    { name: 'scrolled down', scroll: 300 },
  ])('keeps the row under the pointer where it is when a new row comes in on top, $name', async ({ scroll }) => {
    const ids = ['keyboard_fast', 'menu_delay_off', 'mouse_hover_fast', 'sticky_keys_off', 'filter_keys_off', 'mouse_accel_off'];
    const page = await open('/history', {
      applied: ids,
      journal: ids.map((id, i) => seeded(10 + i, { action: 'apply', ids: [id], undoable: [id], changes: [{ tweak: id, item: 'Value', before: '1', after: '0' }] })),
    });
    const hovered = entry(page, 'Applied Instant mouse hover');
    await hovered.waitFor();
    // Without the browser's own scroll anchoring, as in WebKitGTK.
    await page.locator('#content').evaluate((main, top) => {
      main.style.overflowAnchor = 'none';
      main.scrollTo(0, top);
    }, scroll);
    // By keyboard, so the pointer stays on the row; the undo's restore point and undo come in on top.
    await entry(page, 'Applied Disable mouse acceleration').getByRole('button', { name: 'Undo everything since this' }).focus();
    const box = (await hovered.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + 10);
    await page.keyboard.press('Enter');
    await waitForToast(page, 'Undid 1 change');
    await page.getByRole('button', { name: 'Undo everything since · 1 change', exact: true }).waitFor();
    expect((await hovered.boundingBox())!.y).toBeCloseTo(box.y, 0);
  });

  it('shows a flow name as a label, whole, not as a button', async () => {
    const page = await open('/history', {
      journal: [seeded(1, { action: 'apply', ids: ['keyboard_fast'], group: 'aaaaaaaaaaaaaaaa', flow: 'recommendations' })],
    });
    const label = page.getByTestId('flow-label');
    await label.waitFor();
    expect(await label.textContent()).toBe('Apply all');
    const look = await label.evaluate((el) => {
      const css = getComputedStyle(el);
      return { background: css.backgroundColor, border: css.borderTopWidth, clipped: el.scrollWidth > el.clientWidth };
    });
    expect(look).toEqual({ background: 'rgba(0, 0, 0, 0)', border: '0px', clipped: false });
  });
});

describe('a tweak card with a recorded prior state', () => {
  it('shows what turning it off writes beside what undo restores, and offers both', async () => {
    const page = await open('/c/input', { values: KEYBOARD });
    const keyboard = cardNamed(page, 'Fastest keyboard repeat');
    await page.getByRole('switch', { name: 'Fastest keyboard repeat', exact: true }).click();
    await waitForToast(page, 'Fastest keyboard repeat applied');
    await keyboard.getByRole('button', { name: 'What this changes' }).click();
    await keyboard
      .getByText(
        'Turning this off sets KeyboardDelay to 1, KeyboardSpeed to 31 (Windows default); Undo to before restores KeyboardDelay to 2, KeyboardSpeed to 20 (your previous values).',
      )
      .waitFor();
    await keyboard.getByRole('button', { name: 'Turn off Fastest keyboard repeat' }).waitFor();
    await screenshot(page, 'undo-choice');
    await keyboard.getByRole('button', { name: 'Undo Fastest keyboard repeat to before' }).click();
    await waitForToast(page, 'Fastest keyboard repeat undone to before');
    expect(await page.getByRole('switch', { name: 'Fastest keyboard repeat', exact: true }).getAttribute('aria-checked')).toBe('false');
    expect((await commands(page, 'undo_tweak')).map((c) => c.args)).toEqual([{ id: 'keyboard_fast' }]);
    // Undone, there is no earlier state left to choose, so the choice goes.
    await expect.poll(() => keyboard.getByText(/^Turning this off sets/).count()).toBe(0);

    // A tweak whose revert writes just what the PC had shows no choice.
    const hover = cardNamed(page, 'Instant mouse hover');
    await page.getByRole('switch', { name: 'Instant mouse hover', exact: true }).click();
    await waitForToast(page, 'Instant mouse hover applied');
    await hover.getByRole('button', { name: 'What this changes' }).click();
    await hover.locator('pre').first().waitFor();
    await expect.poll(async () => (await commands(page, 'undo_info')).length).toBe(3);
    expect(await hover.getByText(/^Turning this off sets/).count()).toBe(0);
  });
});

describe('a journal the host cannot keep', () => {
  it('is said once for the page, and the tweaks still work', async () => {
    const problem = 'The history of changes cannot be kept (journal.jsonl is read-only); changes still work';
    const page = await open('/c/input', { journalProblem: 'journal.jsonl is read-only' });
    for (const name of ['Fastest keyboard repeat', 'Instant mouse hover']) {
      await cardNamed(page, name).getByRole('button', { name: 'What this changes' }).click();
      await cardNamed(page, name).locator('pre').first().waitFor();
    }
    await expect.poll(async () => (await commands(page, 'undo_info')).length).toBe(2);
    await page.getByRole('switch', { name: 'Instant mouse hover', exact: true }).click();
    await waitForToast(page, 'Instant mouse hover applied');
    expect((await toasts(page)).filter((t) => t === problem)).toHaveLength(1);
  });
});

describe('every bulk flow is one group of the journal', () => {
  it.each([
    { name: 'Optimize now sends its group with each command and ends it', fail: [] },
    { name: 'Optimize now runs as before when the host cannot open a group', fail: [{ cmd: 'begin_flow', error: 'journal.jsonl is read-only' }] },
  ])('$name', async ({ fail }) => {
    const page = await open('/', { fail });
    await page.getByRole('button', { name: 'Optimize now' }).click();
    await waitForToast(page, '37 optimizations applied 🚀');
    await page.waitForTimeout(200);
    const calls = (await hostCalls(page)).filter((c) => ['begin_flow', 'create_restore_point', 'apply_tweak', 'end_flow'].includes(c.cmd));
    expect(calls[0]!.cmd).toBe('begin_flow');
    expect(calls[0]!.args.flow).toBe('optimize');
    expect(calls[0]!.args.ids).toHaveLength(37);
    const rest = calls.slice(1);
    const grouped = fail.length === 0;
    const group = grouped ? rest[0]!.args.group : undefined;
    if (grouped) expect(group).toMatch(/^[0-9a-f]{16}$/);
    expect(rest.map((c) => c.cmd)).toEqual(['create_restore_point', ...Array(37).fill('apply_tweak'), ...(grouped ? ['end_flow'] : [])]);
    for (const c of rest) expect(c.args.group).toBe(group);
    expect(await textOf(page, 'applied-count')).toBe('37/57');
  });
});
