// Stands in for the desktop shell's bridge: installed before the page's scripts run, it answers
// every command, records each call in window.__hostCalls and fails the calls it is told to.
// The test sets window.__FAKE_HOST__ = { answers, fail, applied, detected, hold, delays, profile, accounts, tweakIds } first
// (see harness.ts). Besides the record (`applied`) it keeps what the simulated Windows holds:
// every recorded tweak at first, changed by `detected`, then by each apply and revert.
(() => {
  const config = window.__FAKE_HOST__ || {};
  const answers = config.answers || {};
  const rules = (config.fail || []).map((rule) => ({ ...rule, seen: 0 }));
  const applied = new Set(config.applied || []);
  const delays = config.delays || {};
  // Answers after the command's delay, as a slow host would; at once when it has none.
  const later = (cmd, settle) => new Promise((resolve) => setTimeout(resolve, delays[cmd] || 0)).then(settle);
  const tweakIds = config.tweakIds || [];
  const system = new Map([...applied].map((id) => [id, 'applied']));
  for (const [id, state] of Object.entries(config.detected || {})) system.set(id, state);
  const counts = {};
  // Answers of the commands named in `hold` are delivered when the test calls window.__releaseHost().
  const held = new Set(config.hold || []);
  let release;
  const gate = new Promise((resolve) => (release = resolve));
  window.__releaseHost = () => release();
  const calls = [];
  window.__hostCalls = calls;
  const saved = [];

  const known = (id) => {
    if (!tweakIds.includes(id)) throw `unknown tweak: ${id}`;
    return id;
  };
  // A tweak whose state cannot be read stays unreadable, as it would on Windows.
  const change = (id, state) => {
    if (system.get(id) !== 'unknown') system.set(id, state);
  };
  const detect = (args) => {
    const asked = args.ids === undefined ? tweakIds : args.ids;
    if (!Array.isArray(asked) || asked.some((id) => typeof id !== 'string')) {
      throw 'invalid args `ids` for command `detect_tweaks`: expected a sequence of strings';
    }
    asked.forEach(known);
    return Object.fromEntries(asked.map((id) => [id, system.get(id) || 'not_applied']));
  };
  const scripts = (id) => ({
    apply: `Set-ItemProperty -Path 'HKCU:\\Software\\Fake' -Name '${known(id)}' -Value 1 -Type DWord`,
    revert: `Remove-ItemProperty -Path 'HKCU:\\Software\\Fake' -Name '${id}'`,
    check: `(Get-ItemProperty -Path 'HKCU:\\Software\\Fake').'${id}' -eq 1`,
  });

  const defaults = {
    get_system_info: () => ({
      os: 'Windows 10 (19045)',
      cpu: 'Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz',
      gpu: 'Intel(R) UHD Graphics 630',
      ram_total: 15.9,
      ram_used: 7.2,
      processes: 143,
      uptime_hours: 27,
      cpu_usage: 12.5,
    }),
    get_live_stats: (n) => ({
      cpu_usage: 20 + ((n * 7) % 50) + 0.5,
      ram_used: 6 + (n % 5),
      ram_total: 15.9,
      processes: 150 - (n % 12),
    }),
    tweak_status: (n, args) => applied.has(args.id),
    apply_tweak: (n, args) => (applied.add(args.id), change(args.id, 'applied'), null),
    revert_tweak: (n, args) => (applied.delete(args.id), change(args.id, 'not_applied'), null),
    detect_tweaks: (n, args) => detect(args),
    tweak_scripts: (n, args) => scripts(args.id),
    run_cleanup: () => ({ freed_mb: 321 }),
    create_restore_point: () => null,
    // The save dialog "writes" the file here and the open dialog reads the last one written, so
    // an export can be imported again; `profile` stands for a file chosen without one.
    save_profile: (n, args) => {
      saved.push(JSON.parse(args.profile));
      return true;
    },
    open_profile: () => saved.at(-1) || config.profile || null,
    // The program runs as the desktop's user unless the test names two accounts.
    session_accounts: () =>
      config.accounts || { program_user: 'PC\\ada', desktop_user: 'PC\\ada', differs: false, per_user_tweaks: [] },
  };

  function failure(cmd, args) {
    for (const rule of rules) {
      if (rule.cmd !== cmd || (rule.id !== undefined && rule.id !== args.id)) continue;
      rule.seen += 1;
      if (rule.nth === undefined || rule.nth === rule.seen) return rule.error;
    }
    return undefined;
  }

  function answer(cmd, args) {
    const n = counts[cmd] || 0;
    counts[cmd] = n + 1;
    if (Object.prototype.hasOwnProperty.call(answers, cmd)) {
      const fixed = answers[cmd];
      return Array.isArray(fixed) ? fixed[n % fixed.length] : fixed;
    }
    const make = defaults[cmd];
    if (!make) throw `Command ${cmd} not found`;
    return make(n, args);
  }

  const windowOp = (name) => () => {
    calls.push({ cmd: `window.${name}`, args: {} });
    return Promise.resolve();
  };

  window.__HOST_BRIDGE__ = {
    invoke(cmd, args = {}) {
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      const settle = () => {
        const error = failure(cmd, args);
        if (error !== undefined) throw error;
        return answer(cmd, args);
      };
      if (!held.has(cmd)) return later(cmd, settle);
      // A held command answers what held when it was sent, only later, as a slow reading would.
      const reply = new Promise((resolve) => resolve(settle()));
      // Marked as seen so a refusal waiting for the release is not reported as unhandled.
      reply.catch(() => undefined);
      return gate.then(() => reply);
    },
    window: {
      minimize: windowOp('minimize'),
      maximize: windowOp('maximize'),
      unmaximize: windowOp('unmaximize'),
      toggleMaximize: windowOp('toggleMaximize'),
      close: windowOp('close'),
      startDragging: windowOp('startDragging'),
    },
    openUrl(url) {
      calls.push({ cmd: 'openUrl', args: { url } });
      return Promise.resolve();
    },
  };
})();
