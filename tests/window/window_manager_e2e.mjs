// The real zyne-zazevi window under a compositing window manager (metacity, on the X server of
// xvfb-run), where what the desktop does with the window shows: the
// drop shadow and outline kept without a frame, moving the window by the page's title bar, double
// click there to maximise and restore, and the title bar's buttons. The mouse is the X server's
// own pointer, moved through XTEST by xdotool, so the window manager sees what a user's mouse does.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node window_manager_e2e.mjs <bin dir> <artefacts dir>

import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {outerWindow, onScreen} from './screen.mjs';
import {driveProgram, expectCleanExit, sleep} from './webdriver.mjs';
import {until as untilWithin} from './until.mjs';
import {freshWorld, screenshotter} from './world.mjs';

const [binDir, artefacts] = process.argv.slice(2);
assert.ok(binDir && artefacts, 'usage: node window_manager_e2e.mjs <bin dir> <artefacts dir>');
const screenshot = screenshotter(artefacts);

const x11 = (program, ...args) => execFileSync(program, args, {encoding: 'utf8'}).trim();
const xdotool = (...args) => x11('xdotool', ...args);

const until = (check, what, timeoutMs = 10000) => untilWithin(check, what, timeoutMs);

async function startDesktop() {
  const manager = spawn('metacity', ['--sm-disable'], {stdio: 'ignore'});
  await until(() => x11('xprop', '-root', '_NET_SUPPORTING_WM_CHECK').includes('window id'),
              'the window manager');
  // Its compositor claims the screen just after; the program decides on its shadow at start.
  await sleep(1000);
  return () => manager.kill();
}

const windowState = (id) => x11('xprop', '-id', id, '_NET_WM_STATE');

async function centreOf(wd, selector) {
  return wd.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return {x: r.left + r.width / 2, y: r.top + r.height / 2};`,
      selector);
}

// Left press at `from`, a move in small steps by (dx, dy), release: a user's drag.
async function drag(from, dx, dy) {
  xdotool('mousemove', String(from[0]), String(from[1]));
  await sleep(150);
  xdotool('mousedown', '1');
  await sleep(250);
  const steps = 6;
  for (let i = 0; i < steps; ++i) {
    xdotool('mousemove_relative', '--', String(dx / steps), String(dy / steps));
    await sleep(60);
  }
  await sleep(250);
  xdotool('mouseup', '1');
  await sleep(500);
}

async function checkUnderAWindowManager() {
  const world = freshWorld(binDir);
  world.winsim('set', 'elevated', 'true');
  // A desktop set for a slow hand: two seconds for a double click (GTK's default is 0.4). The
  // second double click below then falls within the run of presses the first began, as a quick
  // user's does, however long maximising takes on a busy machine, and so does the drag after it
  // unless restoring takes over a second and a half; a busy xdotool's two clicks still make one
  // double click.
  const gtkSettings = path.join(world.env.XDG_CONFIG_HOME, 'gtk-3.0');
  fs.mkdirSync(gtkSettings, {recursive: true});
  fs.writeFileSync(path.join(gtkSettings, 'settings.ini'), '[Settings]\ngtk-double-click-time=2000\n');
  await driveProgram(path.join(binDir, 'zyne-zazevi'), world.env, () => screenshot('wm-failure'),
                     async (program, wd) => {
    await wd.waitFor(`const n = document.querySelector('[data-testid="process-count"]');
                      return n && /^[0-9]+$/.test(n.textContent.trim());`,
                     'the dashboard', 20000);
    const id = await until(() => xdotool('search', '--onlyvisible', '--name', '^ZYNE Zazevi$').split('\n')[0],
                           'the window');
    await sleep(1000);  // the page's entrance has ended

    // No frame from the window manager, but GTK's own shadow and outline around the page.
    const start = outerWindow(id);
    assert.ok(start.margins.every((margin) => margin > 0), `frame extents ${start.margins}`);
    const [left, right, top, bottom] = start.margins;
    assert.deepEqual([start.width - left - right, start.height - top - bottom], [1180, 760]);
    assert.deepEqual(await wd.execute('return [innerWidth, innerHeight]'), [1180, 760]);
    screenshot('wm-1-shadow');
    console.log(`ok - drop shadow and outline without a frame (extents ${start.margins})`);

    // A drag on the title bar moves the window with the pointer.
    const titleBar = await wd.execute(
        `const r = document.querySelector('.titlebar-drag').getBoundingClientRect();
         return {x: r.left + 300, y: r.top + r.height / 2};`);
    await drag(onScreen(start, titleBar), 120, 80);
    const moved = outerWindow(id);
    assert.ok(Math.abs(moved.x - start.x - 120) <= 2 && Math.abs(moved.y - start.y - 80) <= 2,
              `from ${start.x},${start.y} to ${moved.x},${moved.y}`);
    screenshot('wm-2-moved');
    console.log('ok - dragging the title bar moves the window');

    // The window buttons are exempt: a drag that starts on one moves nothing.
    await drag(onScreen(moved, await centreOf(wd, 'button[aria-label="Maximize"]')), 100, 60);
    const still = outerWindow(id);
    assert.deepEqual([still.x, still.y], [moved.x, moved.y]);
    assert.ok(!windowState(id).includes('MAXIMIZED'));
    console.log('ok - a drag from a window button does not move the window');

    // A double click on the title bar maximises, another restores, even one soon after: the page
    // counts presses on from the first double click (3, 4) where a native caption starts afresh.
    const doubleClick = async (outer) => {
      const [x, y] = onScreen(outer, titleBar);
      xdotool('mousemove', String(x), String(y));
      await sleep(150);
      xdotool('click', '--repeat', '2', '--delay', '80', '1');
    };
    await doubleClick(still);
    await until(() => windowState(id).includes('_NET_WM_STATE_MAXIMIZED_HORZ'), 'maximised');
    const screen = await wd.execute('return [screen.width, screen.height]');
    await wd.waitFor(`return innerWidth === ${screen[0]}`, 'the page to fill the screen');
    screenshot('wm-3-maximised');
    await doubleClick(outerWindow(id));
    await until(() => !windowState(id).includes('MAXIMIZED'), 'restored');
    await wd.waitFor('return innerWidth === 1180 && innerHeight === 760', 'the restored size');
    // The next press, still within that run, is a single press again: the title bar drags.
    const restored = outerWindow(id);
    await drag(onScreen(restored, titleBar), -120, -80);
    const back = outerWindow(id);
    assert.ok(Math.abs(back.x - restored.x + 120) <= 2 && Math.abs(back.y - restored.y + 80) <= 2,
              `from ${restored.x},${restored.y} to ${back.x},${back.y}`);
    console.log('ok - double click on the title bar maximises and restores, and it drags again');

    // The title bar's own buttons: minimise, and close with exit code 0.
    const click = async (selector) => {
      const [x, y] = onScreen(outerWindow(id), await centreOf(wd, selector));
      xdotool('mousemove', String(x), String(y));
      await sleep(150);
      xdotool('click', '1');
    };
    await click('button[aria-label="Minimize"]');
    await until(() => windowState(id).includes('_NET_WM_STATE_HIDDEN'), 'minimised');
    xdotool('windowactivate', id);
    await until(() => !windowState(id).includes('_NET_WM_STATE_HIDDEN'), 'shown again');
    await sleep(500);
    await click('button[aria-label="Close"]');
    await expectCleanExit(program);
    console.log('ok - minimise and close from the title bar');
  });
}

const stopDesktop = await startDesktop();
try {
  await checkUnderAWindowManager();
} finally {
  stopDesktop();
}
