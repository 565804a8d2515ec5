// Start-up and memory of the real zyne-zazevi window under Xvfb, on a fresh simulated PC.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" node bench/window/window_bench.mjs build/linux/bin \
//       [--runs 7] [--soak-minutes 10]
//
// First paint: from spawning the process to the page's first contentful paint (the dashboard is
// the start route), read from the page's own paint timing, so polling adds nothing; median over
// the runs. Also the time until the dashboard shows its first live figure (polled, ±150 ms).
// Memory: resident set of the program's own process (the web processes are separate) after the
// dashboard has polled for 30 s, beside a bare WebKit window's; with --soak-minutes, sampled
// every 30 s for that long, together with the page's web process (WebKitWebProcess, a child of
// the program's network and web processes), whose growth after the first five minutes is given
// as a share of its size then (sizes as medians of two minutes' samples).

import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchProgram, sleep, WebDriver} from '../../tests/window/webdriver.mjs';

const args = process.argv.slice(2);
const binDir = path.resolve(args[0] ?? 'build/linux/bin');
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const runs = option('--runs', 7);
const soakMinutes = option('--soak-minutes', 0);

function freshEnv() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zyne-bench-'));
  const env = {
    ...process.env,
    PATH: `${binDir}:${process.env.PATH}`,
    WINSIM_ROOT: path.join(root, 'winsim'),
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_STATE_HOME: path.join(root, 'state'),
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
  };
  execFileSync('winsim', ['init'], {env});
  execFileSync('winsim', ['set', 'elevated', 'true'], {env});
  return env;
}

const residentMb = (pid) => {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) / 1024;
};

// The process's own pages (not shared with any other process), for context beside the resident
// set, which also counts every shared library page the process has touched.
const privateMb = (pid) => {
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(rollup)[1]);
  return (field('Private_Clean') + field('Private_Dirty')) / 1024;
};

// The program's descendants named `name` (WebKit starts its web process through its own helpers).
const descendants = (pid, name) => {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const comm = stat.slice(stat.indexOf('(') + 1, close);
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      parents.set(Number(entry), {ppid, comm});
    } catch {
      // gone since the listing
    }
  }
  const isBelow = (p) => {
    for (let at = parents.get(p); at; at = parents.get(at.ppid)) {
      if (at.ppid === pid) return true;
    }
    return false;
  };
  return [...parents].filter(([p, info]) => info.comm.startsWith(name) && isBelow(p))
      .map(([p]) => p);
};

const webProcessMb = (pid) =>
    descendants(pid, 'WebKitWebProces').reduce((sum, p) => sum + residentMb(p), 0);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const liveFigure = `const n = document.querySelector('[data-testid="process-count"]');
                    return n && /^[0-9]+$/.test(n.textContent.trim());`;

async function startOnce(env) {
  const program = await launchProgram(path.join(binDir, 'zyne-zazevi'), env);
  const spawned = Date.now();
  const wd = await WebDriver.attach(program.inspectorPort);
  await wd.waitFor(liveFigure, 'the first live figure', 30000);
  const liveAt = Date.now();
  const paint = await wd.waitFor(
      `const fcp = performance.getEntriesByName('first-contentful-paint')[0];
       return fcp && performance.timeOrigin + fcp.startTime;`,
      'the first paint');
  return {program, wd, firstPaintMs: paint - spawned, liveMs: liveAt - spawned};
}

const paints = [];
const lives = [];
for (let i = 0; i < runs; ++i) {
  const {program, wd, firstPaintMs, liveMs} = await startOnce(freshEnv());
  paints.push(firstPaintMs);
  lives.push(liveMs);
  await wd.close();
  program.child.kill('SIGKILL');
  await program.exited;
}
console.log(`first paint (ms): ${paints.map(Math.round).join(' ')}; median ${Math.round(median(paints))}`);
console.log(`first live figure (ms): ${lives.map(Math.round).join(' ')}; median ${Math.round(median(lives))}`);

// Memory is read from the program as a user starts it (no automation, so no WebDriver and no
// inspector server in the process) and, for comparison, from a bare GTK window with a WebKit view
// and nothing of ours (bare_webview, built beside the benchmarks), opened the same way.
function startPlain(program, env) {
  const child = spawn(program, [], {env, stdio: 'ignore'});
  const exited = new Promise((resolve) => child.on('exit', resolve));
  return {child, exited};
}

const memoryLine = (pid) =>
    `${residentMb(pid).toFixed(1)} MB (private ${privateMb(pid).toFixed(1)} MB)`;

const bare = startPlain(path.join(binDir, 'bare_webview'), freshEnv());
await sleep(30000);
console.log(`bare GTK window with a WebKit view, resident after 30 s: ${memoryLine(bare.child.pid)}`);
bare.child.kill('SIGKILL');
await bare.exited;

const program = startPlain(path.join(binDir, 'zyne-zazevi'), freshEnv());
await sleep(30000);
console.log(`zyne-zazevi, resident after 30 s of polling: ${memoryLine(program.child.pid)}`);
console.log(`its web process, resident after 30 s: ${webProcessMb(program.child.pid).toFixed(1)} MB`);
if (soakMinutes > 0) {
  const samples = [];
  const privates = [];
  const web = [];
  for (let t = 0; t <= soakMinutes * 60; t += 30) {
    samples.push(residentMb(program.child.pid));
    privates.push(privateMb(program.child.pid));
    web.push(webProcessMb(program.child.pid));
    if (t < soakMinutes * 60) await sleep(30000);
  }
  console.log(`resident memory every 30 s over ${soakMinutes} min (MB): ` +
              samples.map((v) => v.toFixed(1)).join(' '));
  const half = Math.floor(samples.length / 2);
  const early = Math.max(...samples.slice(0, half));
  const late = Math.max(...samples.slice(half));
  console.log(`private memory every 30 s (MB): ` + privates.map((v) => v.toFixed(1)).join(' '));
  console.log(`largest in first half ${early.toFixed(1)} MB, in second half ${late.toFixed(1)} MB`);
  console.log(`web process resident every 30 s (MB): ` + web.map((v) => v.toFixed(1)).join(' '));
  // Its size at a time is the median of the five samples around it (two minutes), so that one
  // short-lived peak (a collection's working space, given back by the next sample) is not taken
  // for growth; the largest sample after five minutes is shown beside it.
  const fiveIn = Math.min(10, web.length - 1);
  const around = (at) => median(web.slice(Math.max(0, at - 2), Math.min(web.length, at + 3)));
  const settled = around(fiveIn);
  const last = median(web.slice(-5));
  const grown = last - settled;
  const peak = Math.max(...web.slice(fiveIn));
  console.log(`web process resident at 5 min ${settled.toFixed(1)} MB, ` +
              `at ${soakMinutes} min ${last.toFixed(1)} MB, largest after 5 min ${peak.toFixed(1)} MB`);
  console.log(`web process growth after the first 5 min: ${grown.toFixed(1)} MB, ` +
              `${((grown / settled) * 100).toFixed(1)} % of its ${settled.toFixed(1)} MB ` +
              `(largest sample ${(((peak - settled) / settled) * 100).toFixed(1)} % above it)`);
}
program.child.kill('SIGKILL');
await program.exited;
