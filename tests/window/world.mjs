// What every test of the real window starts from: a fresh simulated Windows PC, fresh XDG folders
// and a stand-in xdg-open that records what it was asked, plus screenshots of the whole X screen.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function freshWorld(binDir) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zyne-window-'));
  const fakeBin = path.join(root, 'fakebin');
  fs.mkdirSync(fakeBin);
  const opened = path.join(root, 'opened.txt');
  fs.writeFileSync(path.join(fakeBin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`,
                   {mode: 0o755});
  const env = {
    ...process.env,
    PATH: `${binDir}:${fakeBin}:${process.env.PATH}`,
    WINSIM_ROOT: path.join(root, 'winsim'),
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
    XDG_STATE_HOME: path.join(root, 'state'),
  };
  const winsim = (...args) =>
      execFileSync('winsim', args, {env, encoding: 'utf8', stdio: 'pipe'}).trim();
  winsim('init');
  return {root, env, opened, winsim};
}

export function screenshotter(artefacts) {
  fs.mkdirSync(artefacts, {recursive: true});
  return (name) => execFileSync('import', ['-window', 'root', path.join(artefacts, `${name}.png`)]);
}
