import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from './hostBridge';

// `inHost` is decided when the module loads, so each case installs its bridge and loads afresh.
async function loadApi(bridge?: Partial<HostBridge>) {
  vi.resetModules();
  window.__HOST_BRIDGE__ = bridge as HostBridge | undefined;
  return (await import('./api')).api;
}

afterEach(() => {
  delete window.__HOST_BRIDGE__;
  vi.doUnmock('./hostInvoke');
});

describe('api', () => {
  it('answers from the preview outside the host and never touches a window', async () => {
    const api = await loadApi();
    expect(api.inHost).toBe(false);
    expect((await api.getSystemInfo()).cpu).toBe('AMD Ryzen 7 5800X');
    await api.applyTweak('nagle_off');
    expect(await api.dedadAtatus('nagle_off')).toBe(true);
    expect(() => api.windowOp('close')).not.toThrow();
  });

  it('sends each operation as one command with its arguments', async () => {
    const invoke = vi.fn(async () => null);
    const api = await loadApi({ invoke });
    expect(api.inHost).toBe(true);
    await api.getSystemInfo();
    await api.getLiveStats();
    await api.dedadAtatus('a');
    await api.applyTweak('b');
    await api.revertTweak('c');
    await api.runCleanup(['d', 'e']);
    await api.createRestorePoint();
    expect(invoke.mock.calls).toEqual([
      ['get_system_info', {}],
      ['get_live_stats', {}],
      ['tweak_status', { id: 'a' }],
      ['apply_tweak', { id: 'b' }],
      ['revert_tweak', { id: 'c' }],
      ['run_cleanup', { ids: ['d', 'e'] }],
      ['create_restore_point', {}],
    ]);
  });

  it('sends the journal commands, and a flow\'s group with each command of the flow', async () => {
    const g = '00000000000000ab';
    const invoke = vi.fn(async (cmd: string) => (cmd === 'begin_flow' ? { group: g } : null));
    const api = await loadApi({ invoke });
    expect(await api.beginFlow('optimize', ['b'])).toBe(g);
    await api.createRestorePoint(g);
    await api.applyTweak('b', g);
    await api.revertTweak('c', g);
    await api.runCleanup(['d'], g);
    await api.undoTweak('e', g);
    await api.undoTweak('f');
    await api.undoTweak('f', undefined, '0123456789abcdef');
    await api.endFlow(g);
    await api.history();
    await api.history(50, 25);
    await api.undoInfo(['b']);
    await api.undoInfo();
    expect(invoke.mock.calls).toEqual([
      ['begin_flow', { flow: 'optimize', ids: ['b'] }],
      ['create_restore_point', { group: g }],
      ['apply_tweak', { id: 'b', group: g }],
      ['revert_tweak', { id: 'c', group: g }],
      ['run_cleanup', { ids: ['d'], group: g }],
      ['undo_tweak', { id: 'e', group: g }],
      ['undo_tweak', { id: 'f' }],
      ['undo_tweak', { id: 'f', entry: '0123456789abcdef' }],
      ['end_flow', { group: g }],
      ['history', { offset: '0', limit: '200' }],
      ['history', { offset: '50', limit: '25' }],
      ['undo_info', { ids: ['b'] }],
      ['undo_info', {}],
    ]);
  });

  // The mock of a module loaded by the page's own code is not always in place when a busy
  // machine's first load runs (the real module serves and the first command succeeds), so a try
  // that meets the real module is tried again.
  it('rejects the command when the host interface cannot load, and loads it again on the next one', { retry: 4 }, async () => {
    let fail = true;
    vi.doMock('./hostInvoke', () => {
      if (fail) throw new Error('chunk unavailable');
      return { invoke: async () => true };
    });
    const api = await loadApi({ invoke: async () => true });
    await expect(api.dedadAtatus('a')).rejects.toThrow();
    fail = false;
    expect(await api.dedadAtatus('a')).toBe(true);
  });

  it('delivers commands sent while the host interface loads in the order they were sent', async () => {
    const sent: unknown[] = [];
    const api = await loadApi({
      invoke: async (_cmd: string, args: { id?: string }) => {
        sent.push(args.id);
        return true;
      },
    });
    // All seven are sent before the host interface's module has loaded: a load is never done
    // within the tick that asks for it.
    const ids = ['a', 'b', 'c', 'd', 'e', 'f', 'g'];
    await Promise.all(ids.map((id) => api.dedadAtatus(id)));
    expect(sent).toEqual(ids);
  });

  it.each([
    ['a restarted document', { restarted: true }, true],
    ['a first document', { restarted: false }, false],
    ['a shell that does not say', {}, false],
    ['a flag that is not true', { restarted: 'yes' as unknown as boolean }, false],
  ])('tells %s from the host bridge', async (_, flag, restarted) => {
    const api = await loadApi({ invoke: async () => null, ...flag });
    expect(api.restarted).toBe(restarted);
  });

  it('passes the host error text through unchanged', async () => {
    const api = await loadApi({ invoke: () => Promise.reject('powershell start fout: x') });
    await expect(api.applyTweak('b')).rejects.toBe('powershell start fout: x');
  });

  it.each([
    ['null', null, {}],
    ['a list', [1, 2], {}],
    ['missing and mistyped fields', { cpu: 3, os: 'Win', processes: '12', extra: 1 }, { os: 'Win' }],
    ['a non-finite number', { ram_total: Number.NaN, uptime_hours: 5 }, { uptime_hours: 5 }],
  ])('keeps only well-typed known fields of %s', async (_, answer, kept) => {
    const api = await loadApi({ invoke: async () => answer });
    expect(await api.getSystemInfo()).toEqual(kept);
  });

  it.each([
    [true, true],
    [false, false],
    ['true', false],
    [null, false],
  ])('reads status %j as %s', async (answer, applied) => {
    const api = await loadApi({ invoke: async () => answer });
    expect(await api.dedadAtatus('a')).toBe(applied);
  });

  it('reads the system for all tweaks or the ones given, and asks for one tweak\'s scripts', async () => {
    const invoke = vi.fn(async (cmd: string) =>
      cmd === 'tweak_scripts' ? { apply: 'a', revert: 'r', check: 'c' } : { nagle_off: 'applied' },
    );
    const api = await loadApi({ invoke });
    expect(await api.detectTweaks()).toEqual({ nagle_off: 'applied' });
    await api.detectTweaks(['nagle_off', 'game_mode']);
    expect(await api.tweakScripts('nagle_off')).toEqual({ apply: 'a', revert: 'r', check: 'c' });
    expect(invoke.mock.calls).toEqual([
      ['detect_tweaks', {}],
      ['detect_tweaks', { ids: ['nagle_off', 'game_mode'] }],
      ['tweak_scripts', { id: 'nagle_off' }],
    ]);
  });

  it.each([
    ['null', null, {}],
    ['a list', ['applied'], {}],
    [
      'states outside the three and values of other types',
      { a: 'applied', b: 'not_applied', c: 'unknown', d: 'Applied', e: true, f: null, g: { state: 'applied' } },
      { a: 'applied', b: 'not_applied', c: 'unknown' },
    ],
  ])('keeps only the ids of a reading answered with a known state, given %s', async (_, answer, kept) => {
    const api = await loadApi({ invoke: async () => answer });
    expect(await api.detectTweaks()).toEqual(kept);
  });

  it.each([
    ['null', null, { apply: '', revert: '', check: '' }],
    ['a missing and a mistyped script', { apply: 'x', check: 3, extra: 'y' }, { apply: 'x', revert: '', check: '' }],
  ])('reads scripts from %s, an absent one as empty text', async (_, answer, read) => {
    const api = await loadApi({ invoke: async () => answer });
    expect(await api.tweakScripts('a')).toEqual(read);
  });

  it('reports each apply and revert that succeeded, so a reading taken before it can be dropped', async () => {
    const invoke = vi.fn(async (_cmd: string, args: { id?: string }) => {
      if (args.id === 'bad') throw 'unknown tweak: bad';
      return null;
    });
    const api = await loadApi({ invoke });
    const { onTweakChanged } = await import('./tweakChanges');
    const changed: string[] = [];
    const stop = onTweakChanged((id) => changed.push(id));
    await api.applyTweak('a');
    await api.revertTweak('b');
    await expect(api.applyTweak('bad')).rejects.toBe('unknown tweak: bad');
    await api.detectTweaks(['a']);
    stop();
    await api.applyTweak('c');
    expect(changed).toEqual(['a', 'b']);
  });

  it('asks the window for the operation and ignores its failure', async () => {
    const close = vi.fn(() => Promise.reject('gone'));
    const api = await loadApi({ invoke: async () => null, window: { close } as unknown as HostBridge['window'] });
    api.windowOp('close');
    await vi.waitFor(() => expect(close).toHaveBeenCalledOnce());
  });
});
