// What a new user meets first, in the real zyne-zazevi window under an X server (run it through
// xvfb-run), with the X server's own keyboard and pointer (xdotool) and its own pixels: Settings
// in sight in the sidebar; a new page
// opens at its top with its heading focused however far the last one was scrolled; the search
// (Ctrl+K, Ctrl+F) finds a tweak as typed, misspelt too, and opens its card scrolled to and
// focused; a toast over a card's title hides the title, since WebKitGTK draws what the page
// asks of it and no backdrop effect.
//
//   node page_usability_e2e.mjs <bin dir> <artefacts dir>

import assert from 'node:assert/strict';
import path from 'node:path';

import {largestDifference, outerWindow, onScreen, screenPixels, xdotool} from './screen.mjs';
import {driveProgram, sleep} from './webdriver.mjs';
import {until} from './until.mjs';
import {freshWorld, screenshotter} from './world.mjs';

const [binDir, artefacts] = process.argv.slice(2);
assert.ok(binDir && artefacts, 'usage: node page_usability_e2e.mjs <bin dir> <artefacts dir>');

const screenshot = screenshotter(artefacts);
const program = path.join(binDir, 'zyne-zazevi');
const NAGLE = "Disable Nagle's algorithm";

const headingShown = (wd, title) => wd.waitFor(
    `return document.querySelector('main h1')?.textContent === arguments[0]`, `the page "${title}"`,
    20000, title);

// Where the content stands and what has focus, once the page named `title` is up.
const landing = (wd) => wd.execute(`
  const main = document.querySelector('main');
  const focused = document.activeElement;
  return {scrollTop: main.scrollTop, focused: focused.tagName + '#' + focused.id + ':' +
          focused.textContent.slice(0, 40)};`);

async function centreOf(wd, script, ...args) {
  return wd.execute(`const e = (() => { ${script} })();
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};`, ...args);
}

async function clickAt(outer, point) {
  const [x, y] = onScreen(outer, point);
  xdotool('mousemove', '--sync', String(x), String(y));
  await sleep(150);
  xdotool('click', '1');
}

const navEntry = `return [...document.querySelectorAll('nav a')]
    .find((a) => a.querySelector('.nav-label span')?.textContent === arguments[0]);`;

// Turns the mouse wheel over the content until it has scrolled at least `distance` pixels.
async function wheelDown(wd, outer, distance) {
  const centre = await centreOf(wd, `return document.querySelector('main');`);
  const [x, y] = onScreen(outer, centre);
  xdotool('mousemove', '--sync', String(x), String(y));
  return until(() => {
    xdotool('click', '--repeat', '5', '--delay', '30', '5');
    return wd.execute(`return document.querySelector('main').scrollTop >= arguments[0]`, distance);
  }, `the content scrolled by ${distance} px`, 10000);
}

// Scrolls a long page down with the wheel, then opens `to` from the sidebar with the pointer.
async function leaveScrolled(wd, outer, from, to) {
  await headingShown(wd, from);
  await wheelDown(wd, outer, 300);
  const scrolled = await landing(wd);
  await clickAt(outer, await centreOf(wd, navEntry, to));
  await headingShown(wd, to);
  // The page settles after its entrance; what counts is where it stays.
  await sleep(800);
  return {scrolled: scrolled.scrollTop, ...(await landing(wd))};
}

async function search(wd, mainWindow, keys, typed) {
  xdotool('windowfocus', '--sync', mainWindow);
  xdotool('key', '--clearmodifiers', keys);
  await wd.waitFor(`return document.querySelector('[role="dialog"] [role="combobox"]') ===
                     document.activeElement`, 'the search field, focused', 15000);
  xdotool('type', '--delay', '40', typed);
  await wd.waitFor(`return document.querySelector('[role="dialog"] [role="option"]')
                     ?.textContent.includes(arguments[0])`, `"${NAGLE}" found`, 15000, NAGLE);
  xdotool('key', 'Return');
  return wd.waitFor(`
    const card = document.getElementById('tweak-nagle_off-card');
    if (!card || document.activeElement !== card) return null;
    const r = card.getBoundingClientRect();
    const view = document.querySelector('main').getBoundingClientRect();
    return {route: location.hash, inView: r.top >= view.top && r.bottom <= view.bottom,
            palette: !!document.querySelector('[role="dialog"][aria-modal="true"]')};`,
    'the card of Nagle\'s tweak, focused', 20000);
}

// The toast's box (inside its border and rounded corners) and the text of a card title brought
// under it, in CSS pixels; scrolls the content so that one title's line sits across the toast.
const TITLE_UNDER_TOAST = `
  const toast = document.querySelector('[data-toast]').parentElement.getBoundingClientRect();
  const inner = {left: toast.left + 12, right: toast.right - 12, top: toast.top + 6,
                 bottom: toast.bottom - 6};
  const main = document.querySelector('main');
  const most = main.scrollHeight - main.clientHeight;
  const textBox = (h3) => { const range = document.createRange(); range.selectNodeContents(h3);
                            return range.getBoundingClientRect(); };
  const centre = (inner.top + inner.bottom) / 2;
  const fits = [...main.querySelectorAll('.card h3')].map((h3) => {
    const box = textBox(h3);
    const wanted = main.scrollTop + (box.top + box.height / 2) - centre;
    const overlap = Math.min(box.right, inner.right) - Math.max(box.left, inner.left);
    return {h3, wanted, overlap};
  }).filter((f) => f.wanted >= 0 && f.wanted <= most && f.overlap > 40)
    .sort((a, b) => b.overlap - a.overlap);
  if (!fits.length) return null;
  main.scrollTop = fits[0].wanted;
  const box = textBox(fits[0].h3);
  fits[0].h3.dataset.underToast = '';
  const left = Math.max(box.left, inner.left), right = Math.min(box.right, inner.right);
  const top = Math.max(box.top, inner.top), bottom = Math.min(box.bottom, inner.bottom);
  return {title: fits[0].h3.textContent, left, top, width: right - left, height: bottom - top};`;

// Shows or hides an element, and waits until the X server shows the result: two frames of the
// page, then time for the window to put them on screen.
async function show(wd, selector, shown) {
  await wd.executeAsync(`const done = arguments[arguments.length - 1];
    document.querySelector(arguments[0]).style.visibility = arguments[1] ? '' : 'hidden';
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`, selector, shown);
  await sleep(300);
}

const TOAST = '[data-toast]';

async function toastIsSolid(wd, outer) {
  await clickAt(outer, await centreOf(
      wd, `return document.querySelector('#tweak-nagle_off-card [role="switch"]');`));
  await wd.waitFor(`return document.querySelector('[data-toast]')?.textContent.includes('applied')`,
                   'the toast of the change', 20000);
  await sleep(600);  // its entrance is over
  const spot = await wd.execute(TITLE_UNDER_TOAST);
  assert.ok(spot && spot.width > 20 && spot.height > 6, `a card title across the toast: ${JSON.stringify(spot)}`);
  await sleep(200);
  screenshot('toast-over-title');
  const title = '[data-under-toast]';
  const toast = '[data-toast-box]';
  await wd.execute(`document.querySelector(arguments[0]).parentElement.dataset.toastBox = ''`, TOAST);
  const read = () => screenPixels(outer, spot);
  const withToast = read();
  await show(wd, title, false);
  const withToastNoTitle = read();
  await show(wd, toast, false);
  const bareNoTitle = read();
  await show(wd, title, true);
  const bareTitle = read();
  assert.ok(await wd.execute(`return !!document.querySelector(arguments[0])`, toast),
            'the toast stayed up while its pixels were read');
  await show(wd, toast, true);
  // The title is really there (it changes those pixels with no toast over it)...
  assert.ok(largestDifference(bareTitle, bareNoTitle) > 60, `"${spot.title}" drawn under the toast`);
  // ...and nothing of it comes through the toast.
  assert.ok(largestDifference(withToast, withToastNoTitle) <= 2,
            `"${spot.title}" shows through the toast (difference ${
                largestDifference(withToast, withToastNoTitle)})`);
}

const world = freshWorld(binDir, {});
world.winsim('set', 'elevated', 'true');
await driveProgram(program, world.env, () => screenshot('usability-failure'), async (_, wd) => {
  await headingShown(wd, 'Dashboard');
  const mainWindow = await until(
      () => xdotool('search', '--onlyvisible', '--name', '^ZYNE Zazevi$').split('\n')[0],
      'the program\'s window', 20000);

  // Settings is in sight in the sidebar at the window's first size and at a small laptop's.
  const settingsInSight = () => wd.execute(`${navEntry.replace('return ', 'const link = ')}
    const r = link.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return r.bottom <= window.innerHeight && link.contains(hit);`, 'Settings');
  assert.ok(await settingsInSight(), 'Settings is in sight in the sidebar');
  const first = await wd.windowRect();
  await wd.setWindowRect({width: 1024, height: 640});
  await wd.waitFor('return window.innerHeight <= 640', 'the window at 1024 × 640');
  assert.ok(await settingsInSight(), 'Settings is in sight in the sidebar at 1024 × 640');
  await wd.setWindowRect({width: first.width, height: first.height});
  await wd.waitFor('return window.innerHeight > 640', 'the window at its first size');
  const outer = outerWindow(mainWindow);

  // A new page opens at its top, its heading focused, after a page scrolled down with the wheel.
  await clickAt(outer, await centreOf(wd, navEntry, 'Performance'));
  for (const [from, to] of [['Performance', 'Gaming'], ['Gaming', 'Dashboard']]) {
    if (to === 'Dashboard') {
      // Gaming alone may be too short to scroll far: room below it, which the dashboard keeps.
      await wd.execute(`const room = document.createElement('div');
                        room.id = 'room-below'; room.style.height = '2000px';
                        document.querySelector('main').append(room);`);
    }
    const landed = await leaveScrolled(wd, outer, from, to);
    screenshot(`landed-on-${to.toLowerCase()}`);
    assert.ok(landed.scrolled >= 300, `${from} was scrolled (${landed.scrolled})`);
    assert.equal(landed.scrollTop, 0, `${to} opens at its top`);
    assert.match(landed.focused, new RegExp(`^H1#:${to}`), `${to}'s heading has focus`);
    await wd.execute(`document.getElementById('room-below')?.remove()`);
  }
  const optimize = await wd.execute(`
    const b = [...document.querySelectorAll('main button')].find((e) => e.textContent.includes('Optimize now'));
    const r = b.getBoundingClientRect(), view = document.querySelector('main').getBoundingClientRect();
    return r.top >= view.top && r.bottom <= view.bottom;`);
  assert.ok(optimize, '"Optimize now" is on screen when the dashboard opens');

  // The search from the keyboard, as typed, and with a typo.
  for (const [keys, typed] of [['ctrl+k', 'nagle'], ['ctrl+f', 'nagel']]) {
    const found = await search(wd, mainWindow, keys, typed);
    screenshot(`searched-${typed}`);
    assert.deepEqual(found, {route: '#/c/network', inView: true, palette: false}, `"${typed}"`);
    await wd.execute(`location.hash = '#/'`);
    await headingShown(wd, 'Dashboard');
  }

  // The toast of a change, over a card's title on the same page.
  await search(wd, mainWindow, 'ctrl+k', 'nagle');
  await toastIsSolid(wd, outer);
});
console.log('page usability: ok');
