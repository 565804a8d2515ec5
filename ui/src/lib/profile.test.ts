import { describe, expect, it } from 'vitest';
import { exportedProfile, parseProfileText, profileFileName, profileText, readProfileAnswer } from './profile';
import { planProfile, planText } from './profilePlan';

const good = { format: 1, name: 'Lab', apply: ['nagle_off'], revert: ['game_mode'], restore_point: true };
const text = (value: unknown) => JSON.stringify(value);

describe('profile files', () => {
  it('writes what it reads back: an export round trip', () => {
    const profile = exportedProfile(['nagle_off', 'telemetry_off']);
    expect(parseProfileText(profileText(profile))).toEqual(profile);
    expect(profileText(profile)).toBe(
      '{\n  "format": 1,\n  "name": "My set-up",\n  "apply": [\n    "nagle_off",\n    "telemetry_off"\n  ],\n  "revert": [],\n  "restore_point": true\n}\n',
    );
  });

  it('reads missing lists as empty and a missing restore point as false, past a byte-order mark', () => {
    expect(parseProfileText(`\uFEFF${text({ format: 1, name: 'x' })}`)).toEqual({
      name: 'x',
      apply: [],
      revert: [],
      restore_point: false,
    });
  });

  it.each([
    ['not JSON', '{"format": 1,', /^not a valid profile: not JSON/],
    ['not an object', '[1]', /^not a valid profile: not a JSON object$/],
    ['an unknown key', text({ ...good, extra: 1 }), /unknown key "extra"/],
    ['a wrong format', text({ ...good, format: 2 }), /"format" must be 1/],
    ['an empty name', text({ ...good, name: '' }), /"name" must be a non-empty text/],
    ['an unknown id', text({ ...good, apply: ['warp_drive'] }), /unknown tweak id "warp_drive" in "apply"/],
    ['an id twice', text({ ...good, revert: ['game_mode', 'game_mode'] }), /"game_mode" is listed twice in "revert"/],
    ['an id in both lists', text({ ...good, revert: ['nagle_off'] }), /"nagle_off" is in both "apply" and "revert"/],
    ['a list of numbers', text({ ...good, apply: [1] }), /"apply" must be a list of tweak ids/],
    ['a restore point as text', text({ ...good, restore_point: 'yes' }), /"restore_point" must be true or false/],
  ])('refuses %s', (_, input, message) => {
    const parsed = parseProfileText(input);
    expect(parsed).toHaveProperty('error');
    expect((parsed as { error: string }).error).toMatch(message);
  });

  it('names every problem of a file in one text', () => {
    const parsed = parseProfileText(text({ format: 3, name: 'x', apply: ['nope'], colour: 'blue' }));
    expect(parsed).toEqual({
      error: 'not a valid profile: unknown key "colour"; "format" must be 1; unknown tweak id "nope" in "apply"',
    });
  });

  it.each([
    ['My set-up', 'my-set-up.zyne.json'],
    ['  Lab PCs (room 2)!', 'lab-pcs-room-2.zyne.json'],
    ['🎮', 'profile.zyne.json'],
  ])('names the file of "%s" %s', (name, file) => {
    expect(profileFileName(name)).toBe(file);
  });

  it.each([
    [null, null],
    [{ ...good, apply: 'nagle_off' }, null],
    [{ name: 'x', apply: [], revert: [] }, null],
    [good, { name: 'Lab', apply: ['nagle_off'], revert: ['game_mode'], restore_point: true }],
  ])('reads the host answer %j as %j', (raw, profile) => {
    expect(readProfileAnswer(raw)).toEqual(profile);
  });
});

describe('what a profile would change', () => {
  it('counts what to apply, what to revert and what already holds, running what cannot be read', () => {
    const plan = planProfile(
      { name: 'x', apply: ['a', 'b', 'c'], revert: ['d', 'e', 'f'], restore_point: false },
      { a: 'applied', b: 'not_applied', c: 'unknown', d: 'not_applied', e: 'applied', f: 'unknown' },
    );
    expect(plan).toEqual({ toApply: ['b', 'c'], toRevert: ['e', 'f'], asWanted: ['a', 'd'] });
    expect(planText(plan)).toBe('2 to apply, 2 to revert, 2 already as wanted');
  });
});
