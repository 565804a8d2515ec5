// A web process that dies in the real zyne-zazevi window under an X server (run it through
// xvfb-run): the test kills WebKit's web process by its PID, as a crash would end it. The first
// time the window loads its page again, which says it was restarted and reads its state anew,
// while a tweak that was being applied finishes and is recorded; a second and third time soon
// after, the window asks with Reload and Quit (answered through xdotool, as a user would).
//
// The second loss must come within a minute of the first repair; the steps between take a few
// seconds.
//
//   node crash_recovery_e2e.mjs <bin dir> <artefacts dir>

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import path from 'node:path';

import {driveProgram, expectCleanExit, sleep} from './webdriver.mjs';
import {until as untilWithin} from './until.mjs';
import {freshWorld, screenshotter} from './world.mjs';

const [binDir, artefacts] = process.argv.slice(2);
assert.ok(binDir && artefacts, 'usage: node crash_recovery_e2e.mjs <bin dir> <artefacts dir>');

const screenshot = screenshotter(artefacts);
const xdotool = (...args) => execFileSync('xdotool', args, {encoding: 'utf8'}).trim();
const RESTARTED = 'The page stopped unexpectedly and was restarted';
const QUESTION = 'The page stopped';

const until = (check, what, timeoutMs = 30000) => untilWithin(check, what, timeoutMs);

// Every process below `root`: {pid, comm, args}.
function descendants(root) {
  const rows = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,comm=,args='], {encoding: 'utf8'})
      .split('\n').filter(Boolean).map((line) => {
        const [, pid, ppid, comm, args] = line.match(/^\s*(\d+)\s+(\d+)\s+(\S+)\s*(.*)$/);
        return {pid: Number(pid), ppid: Number(ppid), comm, args};
      });
  const found = [];
  const below = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const row of rows) {
      if (below.has(row.ppid) && !below.has(row.pid)) {
        below.add(row.pid);
        found.push(row);
        grew = true;
      }
    }
  }
  return found;
}

// WebKit's web processes of the window (ps shows the first 15 characters of the name).
const webProcesses = (program) =>
    descendants(program.child.pid).filter((p) => p.comm.startsWith('WebKitWebProces')).map((p) => p.pid);

// Kills the window's web process and answers the PIDs it had.
async function killWebProcess(program) {
  const pids = await until(() => webProcesses(program).length && webProcesses(program), 'a web process');
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  return pids;
}

async function waitForRestartedPage(wd, program, dead) {
  await until(() => webProcesses(program).some((pid) => !dead.includes(pid)), 'a new web process');
  await wd.reopenSession();
  // The toast shows for 3.2 s from the page's start; polled well within that.
  await wd.waitFor(
      `return window.__HOST_BRIDGE__?.restarted === true &&
           document.querySelector('[data-toast]')?.textContent.trim() === arguments[0]`,
      'the restarted page and its toast', 30000, RESTARTED);
  assert.equal(await wd.url(), 'zyne://app/index.html');
}

const question = () => until(
    () => xdotool('search', '--onlyvisible', '--name', `^${QUESTION}$`).split('\n')[0],
    `the "${QUESTION}" question`);

async function answer(key) {
  const id = await question();
  xdotool('windowfocus', '--sync', id);
  await sleep(300);
  xdotool('key', '--clearmodifiers', key);
}

const world = freshWorld(binDir, {powershellStartSeconds: 2});
world.winsim('set', 'elevated', 'true');
const program = path.join(binDir, 'zyne-zazevi');

await driveProgram(program, world.env, () => screenshot('crash-recovery-failure'), async (running, wd) => {
  await wd.waitFor(`return document.querySelector('main h1')?.textContent.includes('Dashboard')`,
                   'the dashboard', 30000);
  assert.equal(await wd.execute('return window.__HOST_BRIDGE__.restarted'), false);

  // A tweak is being applied (its PowerShell is running) when the page's process dies.
  await wd.execute(`window.__HOST_BRIDGE__.invoke('apply_tweak', {id: 'nagle_off'}).catch(() => {});`);
  await until(() => descendants(running.child.pid).some((p) => p.args.includes('TCPNoDelay')),
              'the apply of nagle_off to run');
  let dead = await killWebProcess(running);
  assert.ok(!world.ranScripts().some((r) => r.script.includes('TCPNoDelay')), 'the apply was still running');
  await waitForRestartedPage(wd, running, dead);
  screenshot('crash-1-restarted');
  console.log('ok - the page reloads once after its web process died, and says so');

  // The apply finishes and is recorded; its answer went nowhere, and the new page reads the
  // record as any page would.
  await wd.recordToasts();
  await until(() => world.applied().nagle_off === true, 'nagle_off in applied.json');
  await wd.execute(`location.hash = '#/c/network'`);
  await wd.waitFor(
      `return document.querySelector('button[aria-label="Disable Nagle\\'s algorithm"]')
           ?.getAttribute('aria-checked') === 'true'`,
      'the Nagle switch shown on', 30000);
  const toasts = await wd.execute('return window.__toasts');
  assert.deepEqual(toasts.filter((t) => t !== RESTARTED), [], 'nothing failed in the new page');
  assert.equal(running.child.exitCode, null);
  console.log('ok - the tweak in flight finished and was recorded; the new page shows it');

  // Only the restarted document is told so: an ordinary reload after it is a plain start.
  await wd.execute('location.reload()');
  await wd.waitFor(`return document.querySelector('main h1')?.textContent === 'Network' &&
                        window.__HOST_BRIDGE__.restarted === false`, 'the reloaded page', 30000);
  console.log('ok - a later reload is an ordinary start');

  // A second loss within the minute: the window asks instead of reloading again.
  dead = await killWebProcess(running);
  await question();
  await sleep(500);
  screenshot('crash-2-question');
  assert.ok(!webProcesses(running).some((pid) => !dead.includes(pid)), 'no reload before the answer');
  await answer('alt+r');
  await waitForRestartedPage(wd, running, dead);
  console.log('ok - a second loss asks; Reload loads the page again');

  // And once more: Quit ends the program as closing the window does.
  await killWebProcess(running);
  await answer('alt+q');
  await expectCleanExit(running);
  console.log('ok - Quit ends the program with exit code 0');
});
console.log('crash recovery: ok');
