// zyne-zazevi.exe under Wine on the recording WebView2 runtime, whose scenario makes the page's
// processes fail. The first loss of the renderer loads the entry page again with a bridge that
// says the document is a restart, while a tweak that was being applied finishes, is recorded, and
// answers no document; the next losses within the minute ask with the "The page stopped" task
// dialog (Reload, then Quit, pressed as a user would). A lost browser process gets a new
// environment and controller in the same window without asking. Every run ends with no fault of
// the runtime (wrong thread, use after release, leak).
//
//   node crash_recovery_e2e.mjs WINE_RUN PREFIX POWERSHELL PROBE PROGRAM DOUBLE

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {until} from '../until.mjs';
import {besideRecordingRuntime, endServer, readLog, wineEnv, windowsPath} from './recording_runtime.mjs';

const [wineRun, prefix, powershell, probe, program, double] = process.argv.slice(2);
assert.ok(double, 'usage: node crash_recovery_e2e.mjs WINE_RUN PREFIX POWERSHELL PROBE PROGRAM DOUBLE');

const RESTARTED_SCRIPT = 'restarted: true,';
const ORDINARY_SCRIPT = 'restarted: false,';
const QUESTION = 'The page stopped';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zyne-crash-'));
const env = wineEnv(prefix);
const installed = besideRecordingRuntime(path.join(work, 'ZYNE Zazevi'), program, double);

// Output of Windows programs goes to files, never to a pipe (Wine's services would hold it).
function startWine(args, name, extraEnv = {}) {
  const out = fs.openSync(path.join(work, `${name}.out`), 'w');
  const child = spawn(wineRun, [prefix, powershell, ...args],
                      {env: {...env, ...extraEnv}, stdio: ['ignore', out, out]});
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return {exited, output: () => fs.readFileSync(path.join(work, `${name}.out`), 'utf8').replaceAll('\r', '')};
}

function appliedFile() {
  const users = path.join(prefix, 'drive_c', 'users');
  for (const user of fs.existsSync(users) ? fs.readdirSync(users) : []) {
    const file = path.join(users, user, 'AppData', 'Roaming', 'ZYNE Zazevi', 'applied.json');
    if (fs.existsSync(file)) return file;
  }
  return null;
}

// Presses `button` on the question and answers what the dialog said.
async function answerQuestion(button) {
  const run = startWine([probe, '120', QUESTION, button], `probe-${button}`);
  const code = await run.exited;
  assert.equal(code, 0, `the question was not answered: ${run.output()}`);
  return run.output();
}

// Texts for the runtime's waits: each is looked for in its log, where the step's own line holds
// it escaped, so a wait never counts itself.
const DOCUMENT = '"event":"document"';
const ANSWER = '"call":"ICoreWebView2::ExecuteScript"';
const NEVER = '"event":"never"';
// A script's id reaches the program with this; the program swaps its scripts in that same task.
const SCRIPT_ADDED = '"event":"AddScriptToExecuteOnDocumentCreated completed"';
const ENTRY = 'https://app.zyne.invalid/index.html';

// Runs the program on `steps` until it ends; answers its exit code and the runtime's log.
async function runScenario(name, steps, during = async () => {}) {
  const scenario = path.join(work, `${name}.jsonl`);
  const log = path.join(work, `${name}.log.jsonl`);
  fs.writeFileSync(scenario, steps.map((s) => JSON.stringify(s)).join('\n') + '\n');
  endServer(prefix);
  const run = startWine([installed], name, {
    ZYNE_WEBVIEW2_SCENARIO: windowsPath(scenario),
    ZYNE_WEBVIEW2_LOG: windowsPath(log),
  });
  await during();
  let timer;
  const hung = new Promise((resolve) => (timer = setTimeout(() => resolve('hung'), 180000)));
  const code = await Promise.race([run.exited, hung]);
  clearTimeout(timer);
  if (code === 'hung') {
    endServer(prefix);  // ends the program with the prefix's server
    throw new Error(`${name}: the program did not end: ${run.output()}`);
  }
  const {lines, faults, unloaded} = readLog(log);
  assert.deepEqual(faults, [], `${name}: the runtime saw faults`);
  assert.ok(unloaded, `${name}: the runtime's exit check never ran`);
  return {code, lines};
}

// The program's calls of one method, by its name, with their arguments.
const calls = (lines, name) =>
    lines.filter((l) => l.call === name || l.call?.endsWith(`::${name}`)).map((l) => l.args ?? {});
const scripts = (lines) => calls(lines, 'AddScriptToExecuteOnDocumentCreated').map((a) => a.script);
const flagOf = (script) =>
    script.includes(RESTARTED_SCRIPT) ? 'restarted' : script.includes(ORDINARY_SCRIPT) ? 'ordinary' : '?';
// The bridge scripts each document got, by their flags. Read in the log's order: a script's id
// belongs to its view, and a new view counts from the start again.
function documentScripts(lines) {
  const flags = new Map();
  const documents = [];
  for (const l of lines) {
    if (l.call?.endsWith('::AddScriptToExecuteOnDocumentCreated')) flags.set(l.args.id, flagOf(l.args.script));
    if (l.event === 'document') documents.push(l.scripts.map((id) => flags.get(id) ?? id));
  }
  return documents;
}
// Every script the program removed was one the view had.
const removedUnknown = (lines) => calls(lines, 'RemoveScriptToExecuteOnDocumentCreated').filter((a) => !a.known);
const invoke = (id, cmd, args, document = '@DOC@') => ({
  do: 'message',
  text: JSON.stringify({t: '@TOKEN@', d: document, id, kind: 'invoke', cmd, args}),
});
const documentKey = (number) => (0xd0c0000 + number).toString(16).padStart(32, '0');

// --- The renderer, three times --------------------------------------------------------------------

const applied = appliedFile();
if (applied) fs.rmSync(applied);
const renderer = await runScenario('renderer', [
  invoke(1, 'apply_tweak', {id: 'nagle_off'}),
  {do: 'render_process_exited'},
  {do: 'wait', for: DOCUMENT, count: 2},
  // The restarted document works: its own first request gets its own answer.
  invoke(1, 'tweak_status', {id: 'fse_off'}),
  {do: 'wait', for: ANSWER, count: 1},
  // Once the ordinary bridge is back, the page loads itself again: an ordinary document.
  {do: 'wait', for: SCRIPT_ADDED, count: 3},
  {do: 'navigate', uri: ENTRY},
  {do: 'render_process_exited'},
  {do: 'wait', for: DOCUMENT, count: 4},
  {do: 'render_process_exited'},
  // The question's Quit ends the program during this wait.
  {do: 'wait', for: NEVER, count: 1},
], async () => {
  // The tweak finishes and is recorded while the question is up; then Reload, and then Quit.
  await until(() => appliedFile() && JSON.parse(fs.readFileSync(appliedFile(), 'utf8')).nagle_off === true,
              'nagle_off in applied.json', 60000);
  const texts = await answerQuestion('Reload');
  for (const expected of ['The page stopped unexpectedly again.', 'Reload', 'Quit',
                          'Reload it to try again, or quit ZYNE Zazevi.']) {
    assert.ok(texts.includes(expected), `the question lacks "${expected}": ${texts}`);
  }
  await answerQuestion('Quit');
});
assert.equal(renderer.code, 0, 'Quit ends the program with exit code 0');
const heard = renderer.lines.filter((l) => l.event === 'render_process_exited');
assert.deepEqual(heard.map((l) => l.handled_by), ['program', 'program', 'program']);
// Each restart puts in a bridge that says so, and the ordinary one back once that page loaded.
assert.deepEqual(scripts(renderer.lines).map(flagOf),
                 ['ordinary', 'restarted', 'ordinary', 'restarted', 'ordinary']);
// The restarted document runs the flagged bridge alone, a later one the ordinary one alone.
assert.deepEqual(documentScripts(renderer.lines),
                 [['ordinary'], ['restarted'], ['ordinary'], ['restarted']]);
assert.deepEqual(removedUnknown(renderer.lines), []);
const navigations = calls(renderer.lines, 'Navigate').map((a) => a.uri);
assert.equal(navigations.length, 3, 'the start, the first restart and Reload; Quit loads nothing');
assert.ok(navigations.every((uri) => uri === navigations[0]), 'always the entry page');
// The apply's answer was owed to the first document: it reached no document.
const answers = calls(renderer.lines, 'ExecuteScript').map((a) => a.script);
assert.ok(!answers.some((s) => s.includes(documentKey(1))), JSON.stringify(answers));
assert.equal(answers.filter((s) => s.includes(`"${documentKey(2)}",1,true,"false"`)).length, 1,
             JSON.stringify(answers));
console.log('ok - renderer lost: reloaded once, the tweak in flight recorded, its answer dropped;' +
            ' then the question, Reload and Quit');

// --- The browser process ---------------------------------------------------------------------------

const browser = await runScenario('browser', [
  {do: 'inspect'},
  {do: 'browser_process_exited'},
  {do: 'wait', for: DOCUMENT, count: 2},
  {do: 'inspect'},
  // The new view's page works: its first request gets its answer.
  invoke(1, 'tweak_status', {id: 'nagle_off'}),
  {do: 'wait', for: ANSWER, count: 1},
  {do: 'wait', for: SCRIPT_ADDED, count: 3},
  {do: 'navigate', uri: ENTRY},
  {do: 'window', op: 'close'},
]);
assert.equal(browser.code, 0);
const environments = calls(browser.lines, 'CreateCoreWebView2EnvironmentWithOptions');
assert.equal(environments.length, 2, 'a new environment after the browser process was lost');
assert.equal(environments[0].user_data_folder, environments[1].user_data_folder, 'on the same profile');
const controllers = calls(browser.lines, 'CreateCoreWebView2Controller');
assert.equal(controllers.length, 2, 'a new controller');
assert.ok(controllers.every((a) => a.parent_is_window), 'for a window');
// The same window, where the user left it: not shown anew, moved or resized.
const [before, after] = browser.lines.filter((l) => l.event === 'inspect');
assert.ok(after.exists);
const {seq: s1, ...windowBefore} = before;
const {seq: s2, ...windowAfter} = after;
assert.deepEqual(windowAfter, windowBefore);
assert.deepEqual(scripts(browser.lines).map(flagOf), ['ordinary', 'restarted', 'ordinary']);
assert.deepEqual(documentScripts(browser.lines), [['ordinary'], ['restarted'], ['ordinary']]);
assert.deepEqual(removedUnknown(browser.lines), []);
assert.equal(calls(browser.lines, 'ExecuteScript').filter((a) => a.script.includes(`"${documentKey(1)}",1,true`)).length, 1);
console.log('ok - browser process lost: a new environment and controller in the same window');
fs.rmSync(work, {recursive: true, force: true});
console.log('crash recovery under WebView2: ok');
