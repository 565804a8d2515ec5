// What the tests of the real zyne-zazevi.exe under Wine on the recording WebView2 runtime
// (tests/windows/webview2_double) share: the program beside the runtime, Wine's paths and server,
// and the runtime's log.

import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// A path as the program sees it, through Wine's Z: drive.
export const windowsPath = (file) => 'Z:' + path.resolve(file).replaceAll('/', '\\');

// The environment of every Wine run in `prefix`.
export const wineEnv = (prefix) => ({...process.env, WINEPREFIX: path.resolve(prefix), WINEDEBUG: '-all'});

const wineserver = fs.existsSync('/usr/lib/wine/wineserver64') ? '/usr/lib/wine/wineserver64' : 'wineserver';

// Ends the prefix's server and waits for it to go; the next Wine run starts a new one. A server
// left running by an earlier test belongs to another (or no) display, and the DPI is read when
// the server starts.
export function endServer(prefix) {
  if (!fs.existsSync(prefix)) return;
  for (const flag of ['-k', '-w']) spawnSync(wineserver, [flag], {env: wineEnv(prefix), stdio: 'ignore'});
}

// Puts the program in `folder`, a folder of its own, with the recording runtime as its loader.
export function besideRecordingRuntime(folder, program, double) {
  fs.mkdirSync(folder, {recursive: true});
  fs.copyFileSync(program, path.join(folder, 'zyne-zazevi.exe'));
  fs.copyFileSync(double, path.join(folder, 'WebView2Loader.dll'));
  return path.join(folder, 'zyne-zazevi.exe');
}

// The runtime's log (JSON lines): every line, the faults it reported (a call from another
// thread, a use after release, a leak), and its line from the check at unload, undefined when
// that never ran.
export function readLog(file) {
  const lines = fs.existsSync(file) ?
      fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
  return {
    lines,
    faults: lines.filter((line) => line.fault !== undefined),
    unloaded: lines.find((line) => line.event === 'unloaded'),
  };
}
