import { describe, expect, it } from 'vitest';
import { createPreview } from './preview';
import { readSessionAccounts } from './readAnswer';

describe('reading the session accounts', () => {
  const same = { program_user: 'PC\\ada', desktop_user: 'PC\\ada', differs: false, per_user_tweaks: ['game_mode'] };
  const other = { ...same, desktop_user: 'PC\\bob', differs: true };

  it.each([
    ['the same account', same, { ...same }],
    ['another account', other, { ...other }],
    ['an unknown desktop user', { ...other, desktop_user: null }, { ...other, desktop_user: null, differs: false }],
    ['no program user', { ...other, program_user: 7 }, { ...other, program_user: '', differs: false }],
    ['differs as text', { ...other, differs: 'true' }, { ...other, differs: false }],
    ['ids that are not text', { ...other, per_user_tweaks: ['game_mode', 3, null] }, { ...other }],
    ['ids that are no list', { ...other, per_user_tweaks: 'game_mode' }, { ...other, per_user_tweaks: [] }],
    ['nothing', null, { program_user: '', desktop_user: null, differs: false, per_user_tweaks: [] }],
  ])('%s', (_name, raw, expected) => {
    expect(readSessionAccounts(raw)).toEqual(expected);
  });

  it('answers "same" in preview mode', async () => {
    const accounts = readSessionAccounts(await createPreview()('session_accounts'));
    expect(accounts.differs).toBe(false);
    expect(accounts.desktop_user).toBe(accounts.program_user);
  });
});
