import { describe, expect, it } from 'vitest';
import { createPreview } from './preview';
import { readHistory, readUndoInfo } from './readJournal';

// The preview's journal through the same commands and readers the page uses against the host.
async function preview() {
  let minute = 0;
  const answer = createPreview(Math.random, () => new Date(Date.UTC(2027, 0, 2, 22, minute++)));
  const history = async () => readHistory(await answer('history', { offset: '0', limit: '50' }));
  const info = async (id: string) => readUndoInfo(await answer('undo_info', { ids: [id] })).tweaks[id];
  return { answer, history, info };
}

describe('the preview journal', () => {
  it('records a flow as one group, newest first, with values before and after', async () => {
    const { answer, history } = await preview();
    const { group } = (await answer('begin_flow', { flow: 'optimize', ids: ['keyboard_fast'] })) as { group: string };
    expect(group).toMatch(/^[0-9a-f]{16}$/);
    await answer('create_restore_point', { group });
    await answer('apply_tweak', { id: 'keyboard_fast', group });
    await answer('end_flow', { group });
    const page = await history();
    expect(page.total).toBe(2);
    expect(page.entries.map((e) => [e.action, e.group, e.flow, e.time])).toEqual([
      ['apply', group, 'optimize', '2027-01-02T22:01:00Z'],
      ['restore_point', group, 'optimize', '2027-01-02T22:00:00Z'],
    ]);
    expect(page.entries[0]!.changes[0]).toEqual({ tweak: 'keyboard_fast', item: 'KeyboardDelay', before: '2', after: '0' });
    expect(page.entries[0]!.undoable).toEqual(['keyboard_fast']);
  });

  it('keeps the first prior state, and an undo closes it so a second undo has none', async () => {
    const { answer, history, info } = await preview();
    await answer('apply_tweak', { id: 'keyboard_fast' });
    await answer('apply_tweak', { id: 'keyboard_fast' });
    const [second, first] = (await history()).entries;
    expect(second!.undoable).toEqual([]);
    expect(first!.undoable).toEqual(['keyboard_fast']);
    expect(await info('keyboard_fast')).toMatchObject({ undo: 'available', differs: true, revertVsUndo: [{ item: 'KeyboardDelay', revertSets: '1', undoRestores: '2' }, { item: 'KeyboardSpeed', revertSets: '31', undoRestores: '20' }] });
    expect(await answer('undo_tweak', { id: 'keyboard_fast' })).toBeNull();
    expect(await answer('tweak_status', { id: 'keyboard_fast' })).toBe(false);
    expect((await info('keyboard_fast'))!.undo).toBe('none');
    await expect(answer('undo_tweak', { id: 'keyboard_fast' })).rejects.toBe('no prior state is recorded for keyboard_fast');
    expect((await history()).entries[0]!.action).toBe('undo');
  });

  it('says what cannot be undone, and refuses an id it does not know', async () => {
    const { answer, history, info } = await preview();
    await answer('apply_tweak', { id: 'debloat_apps' });
    expect((await history()).entries[0]!.cannotUndo[0]).toMatchObject({ tweak: 'debloat_apps', note: 'Reinstall from the Microsoft Store' });
    expect(await info('debloat_apps')).toMatchObject({ undo: 'impossible', note: 'Reinstall from the Microsoft Store' });
    await expect(answer('undo_tweak', { id: 'debloat_apps' })).rejects.toMatch(/Reinstall from the Microsoft Store$/);
    await expect(answer('undo_tweak', { id: 'no_such' })).rejects.toBe('unknown tweak: no_such');
  });

  it('pages newest first', async () => {
    const { answer } = await preview();
    for (const id of ['nagle_off', 'menu_delay_off', 'keyboard_fast']) await answer('apply_tweak', { id });
    const page = readHistory(await answer('history', { offset: '1', limit: '1' }));
    expect([page.total, page.entries.map((e) => e.ids[0])]).toEqual([3, ['menu_delay_off']]);
  });
});
