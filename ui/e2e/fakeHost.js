// Stands in for the desktop shell's bridge: installed before the page's scripts run, it answers
// every command, records each call in window.__hostCalls and fails the calls it is told to.
// The test sets window.__FAKE_HOST__ = { answers, fail, applied, delays } first (see harness.ts).
(() => {
  const config = window.__FAKE_HOST__ || {};
  const answers = config.answers || {};
  const rules = (config.fail || []).map((rule) => ({ ...rule, seen: 0 }));
  const applied = new Set(config.applied || []);
  const delays = config.delays || {};
  // Answers after the command's delay, as a slow host would; at once when it has none.
  const later = (cmd, settle) => new Promise((resolve) => setTimeout(resolve, delays[cmd] || 0)).then(settle);
  const counts = {};
  const calls = [];
  window.__hostCalls = calls;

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
    apply_tweak: (n, args) => (applied.add(args.id), null),
    revert_tweak: (n, args) => (applied.delete(args.id), null),
    run_cleanup: () => ({ freed_mb: 321 }),
    create_restore_point: () => null,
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
      return later(cmd, () => {
        const error = failure(cmd, args);
        if (error !== undefined) throw error;
        return answer(cmd, args);
      });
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
