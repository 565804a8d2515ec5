// What every test of the real window starts from: a fresh simulated Windows PC, fresh XDG folders
// and a stand-in xdg-open that records what it was asked, plus screenshots of the whole X screen.
// The stand-in `powershell` journals every script it runs. On Linux it starts in a few
// milliseconds where Windows PowerShell takes about a third of a second, so a long flow ends
// before it can be seen; `powershellStartSeconds` gives each start Windows' cost back.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function freshWorld(binDir, {powershellStartSeconds = 0} = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zyne-window-'));
  const fakeBin = path.join(root, 'fakebin');
  fs.mkdirSync(fakeBin);
  const opened = path.join(root, 'opened.txt');
  fs.writeFileSync(path.join(fakeBin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`,
                   {mode: 0o755});
  let searchPath = `${binDir}:${fakeBin}:${process.env.PATH}`;
  if (powershellStartSeconds > 0) {
    const slowBin = path.join(root, 'slowbin');
    fs.mkdirSync(slowBin);
    const standIn = path.join(binDir, 'powershell');
    fs.writeFileSync(path.join(slowBin, 'powershell'),
                     `#!/bin/sh\nsleep ${powershellStartSeconds}\nexec '${standIn}' "$@"\n`,
                     {mode: 0o755});
    searchPath = `${slowBin}:${searchPath}`;
  }
  const journal = path.join(root, 'journal.jsonl');
  const env = {
    ...process.env,
    PATH: searchPath,
    WINSIM_JOURNAL: journal,
    WINSIM_ROOT: path.join(root, 'winsim'),
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_STATE_HOME: path.join(root, 'state'),
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
    XDG_STATE_HOME: path.join(root, 'state'),
  };
  const winsim = (...args) =>
      execFileSync('winsim', args, {env, encoding: 'utf8', stdio: 'pipe'}).trim();
  // Runs a script on the simulated PC as the program's runner does, but behind the program's back.
  const runnerArguments = ['-NoProfile', '-NonInteractive', '-ExecutionPolicy', 'Bypass', '-Command'];
  const powershell = (script) => execFileSync('powershell', [...runnerArguments, script],
                                              {env, encoding: 'utf8', stdio: 'pipe'});
  // Every script the stand-in ran, in order: {script, exit}. A flow's scripts reach its one
  // PowerShell as lines that run run-script.ps1 with the script's base64: each such line is listed
  // as the script it carried (the exit is the line's); the lines of end markers after them, and
  // the empty script that opens the session, are left out.
  const ranScripts = () => !fs.existsSync(journal) ? [] :
      fs.readFileSync(journal, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line))
          .map(carriedScript).filter(Boolean);
  // The program's own record of what it applied.
  const applied = () => JSON.parse(
      fs.readFileSync(path.join(env.XDG_CONFIG_HOME, 'ZYNE Zazevi', 'applied.json'), 'utf8'));
  winsim('init');
  return {root, env, opened, winsim, powershell, ranScripts, applied};
}

// The lines of a flow's one PowerShell: the run of a script, and the end lines written after it.
const sessionRun = /^\$global:LASTEXITCODE = \$null; \$Error\.Clear\(\); \$global:zyneEnded[0-9a-f]+ = \$false; & '[^']*run-script\.ps1' '([A-Za-z0-9+/=]*)'/;
const sessionEnd = /^\[Console\]::Out\.Write\("`n[0-9a-f]+ end \$\(if \(\$global:zyneEnded/;

function carriedScript(run) {
  if (sessionEnd.test(run.script)) {
    return null;
  }
  const found = sessionRun.exec(run.script);
  if (!found) {
    return run;
  }
  const script = Buffer.from(found[1], 'base64').toString('utf8');
  return script === '' ? null : {...run, script};
}

export function screenshotter(artefacts) {
  fs.mkdirSync(artefacts, {recursive: true});
  return (name) => execFileSync('import', ['-window', 'root', path.join(artefacts, `${name}.png`)]);
}
