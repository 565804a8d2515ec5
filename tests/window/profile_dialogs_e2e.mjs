// The profile commands in the real zyne-zazevi window under an X server (run it through
// xvfb-run): "Export my set-up" and "Import a profile" open GTK's own file chooser, modal to the
// window, which this test answers with the keyboard through xdotool, as a user would. The files
// are real, and the imported profile runs through the real runner on a fresh simulated PC.
//
//   node profile_dialogs_e2e.mjs <bin dir> <artefacts dir>

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {driveProgram, invoke, sleep} from './webdriver.mjs';
import {until as untilWithin} from './until.mjs';
import {freshWorld, screenshotter} from './world.mjs';

const [binDir, artefacts] = process.argv.slice(2);
assert.ok(binDir && artefacts, 'usage: node profile_dialogs_e2e.mjs <bin dir> <artefacts dir>');

const screenshot = screenshotter(artefacts);
const program = path.join(binDir, 'zyne-zazevi');
const xdotool = (...args) => execFileSync('xdotool', args, {encoding: 'utf8'}).trim();

const until = (check, what, timeoutMs = 20000) => untilWithin(check, what, timeoutMs);

// The chooser's own top-level window, by the title the program gives it.
const dialogWindow = (title) => until(
    () => xdotool('search', '--onlyvisible', '--name', `^${title}$`).split('\n')[0],
    `the "${title}" dialog`);

const dialogGone = (title) => until(() => {
  try {
    return !xdotool('search', '--onlyvisible', '--name', `^${title}$`);
  } catch {
    return true;  // xdotool exits 1 when nothing matches
  }
}, `the "${title}" dialog to close`);

// Gives the dialog the keyboard (there is no window manager to do it) and types into it.
async function typeInto(title, keys) {
  const id = await dialogWindow(title);
  xdotool('windowfocus', '--sync', id);
  await sleep(300);
  for (const step of keys) {
    if (step.key) xdotool('key', '--clearmodifiers', step.key);
    else xdotool('type', '--delay', '20', step.text);
    await sleep(200);
  }
}

// The save dialog proposes the file's name in its name field: select it all and type a full path.
const saveAs = (file) => typeInto('Export my set-up', [{key: 'ctrl+a'}, {text: file}, {key: 'Return'}]);
// In the open dialog Ctrl+L opens the location field first, so that no typed key is lost while it
// appears.
const openFile = (file) =>
    typeInto('Import a profile', [{key: 'ctrl+l'}, {key: 'ctrl+a'}, {text: file}, {key: 'Return'}]);
const cancel = (title) => typeInto(title, [{key: 'Escape'}]);

async function clickButton(wd, name) {
  const id = await wd.waitFor(
      `return [...document.querySelectorAll('main button')]
           .find((b) => b.textContent.trim() === arguments[0] && !b.disabled) ?? null`,
      `the button "${name}"`, 20000, name);
  await wd.click(Object.values(id)[0]);
}

const planShown = (wd) => wd.waitFor(
    `return document.querySelector('[data-testid="import-plan"]')?.textContent ?? null`,
    'what the profile would change', 30000);

const world = freshWorld(binDir, {});
world.winsim('set', 'elevated', 'true');
const files = path.join(world.root, 'profiles');
fs.mkdirSync(files);

await driveProgram(program, world.env, () => screenshot('profile-dialogs-failure'), async (_, wd) => {
  await wd.waitFor(`return document.querySelector('main h1')?.textContent.includes('Dashboard')`,
                   'the dashboard', 30000);
  await wd.recordToasts();
  await invoke(wd, 'apply_tweak', {id: 'nagle_off'});
  await invoke(wd, 'apply_tweak', {id: 'fse_off'});
  await wd.execute(`location.hash = '#/settings'`);
  await wd.waitFor(`return document.querySelector('main h1')?.textContent === 'Settings'`, 'Settings');

  // Export: the page asks the name and hands the profile over, the user says where, typing a
  // bare name, and the host writes that file under the profile extension.
  const exported = path.join(files, 'lab.zyne.json');
  await clickButton(wd, 'Export my set-up');
  await clickButton(wd, 'Save profile');
  await dialogWindow('Export my set-up');
  screenshot('profile-save-dialog');
  await saveAs(path.join(files, 'lab'));
  await wd.waitForToast('Set-up exported to lab.zyne.json: 2 tweaks');
  assert.ok(!fs.existsSync(path.join(files, 'lab')));
  const written = JSON.parse(fs.readFileSync(exported, 'utf8'));
  assert.deepEqual(written, {format: 1, name: 'My set-up', apply: ['fse_off', 'nagle_off'], revert: [],
                             restore_point: true});

  // As a user names it: the name typed in the page, and the dialog's proposal made of it kept,
  // with only the folder typed in front.
  await clickButton(wd, 'Export my set-up');
  await typeInto('ZYNE Zazevi', [{text: 'Gaming rig'}, {key: 'Return'}]);
  await typeInto('Export my set-up', [{key: 'Home'}, {text: `${files}/`}, {key: 'Return'}]);
  await wd.waitForToast('Set-up exported to gaming-rig.zyne.json: 2 tweaks');
  assert.equal(JSON.parse(fs.readFileSync(path.join(files, 'gaming-rig.zyne.json'), 'utf8')).name,
               'Gaming rig');
  // The dialog selects the proposal up to its last dot ("my-set-up.zyne"), so a name typed over
  // it keeps ".json" alone: the file still ends in ".zyne.json", and the open dialog lists it.
  await clickButton(wd, 'Export my set-up');
  await clickButton(wd, 'Save profile');
  await typeInto('Export my set-up', [{text: path.join(files, 'rig-two')}, {key: 'Return'}]);
  await wd.waitForToast('Set-up exported to rig-two.zyne.json: 2 tweaks');
  assert.deepEqual(fs.readdirSync(files).sort(),
                   ['gaming-rig.zyne.json', 'lab.zyne.json', 'rig-two.zyne.json']);

  // Cancelling the open dialog changes nothing and leaves the buttons usable.
  await clickButton(wd, 'Import a profile');
  await cancel('Import a profile');
  await dialogGone('Import a profile');
  await clickButton(wd, 'Import a profile');
  await cancel('Import a profile');
  await dialogGone('Import a profile');

  // Import the export after Windows lost one of its tweaks: only that one runs.
  await invoke(wd, 'revert_tweak', {id: 'nagle_off'});
  await clickButton(wd, 'Import a profile');
  await dialogWindow('Import a profile');
  screenshot('profile-open-dialog');
  await openFile(exported);
  assert.equal(await planShown(wd), '1 to apply, 0 to revert, 1 already as wanted');
  screenshot('profile-import-plan');
  await clickButton(wd, 'Run profile');
  await wd.waitForToast('Profile applied: 1 change');
  assert.equal(world.applied().nagle_off !== undefined, true);
  const ran = world.ranScripts().map((r) => r.script);
  assert.ok(ran.some((s) => s.includes('Checkpoint-Computer')), 'a restore point was made first');

  // A file the reader refuses: its error, under the file's name, and nothing runs.
  const bad = path.join(files, 'bad.zyne.json');
  fs.writeFileSync(bad, '{"format": 1, "name": "x", "apply": ["warp_drive"], "colour": "blue"}');
  // The page reads again what the run changed once it pauses, and what it shows when the window
  // is back at the front after a dialog: readings only, which the check below lets through.
  await sleep(1500);
  const before = world.ranScripts().length;
  const recordBefore = world.applied();
  await clickButton(wd, 'Import a profile');
  await openFile(bad);
  await wd.waitForToast(/^Failed: bad\.zyne\.json: not a valid profile: .*warp_drive/);
  await sleep(1000);
  // A reading of the tweaks' checks names the states it answers; nothing else may run.
  const others = world.ranScripts().slice(before).map((r) => r.script)
      .filter((script) => !script.includes("$zn='not_applied','applied'"));
  assert.deepEqual(others, [], 'nothing but a reading ran');
  assert.deepEqual(world.applied(), recordBefore);
});
console.log('profile dialogs: ok');
