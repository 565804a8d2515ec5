import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../../test/fakeApi';
import { resetStore } from '../../test/resetStore';
import { GameModePage } from './GameModePage';
import { gameModeIds } from './gameModeSwitch';

vi.mock('../../lib/api', async () => ({ api: (await import('../../test/fakeApi')).fake.api }));

beforeEach(() => fake.reset());
afterEach(() => vi.useRealTimers());

describe('GameModePage', () => {
  it('shows OFF with 13 of 14 applied, then works and ends ON', async () => {
    resetStore(Object.fromEntries(gameModeIds.slice(0, 13).map((id) => [id, true])));
    vi.useFakeTimers();
    render(<GameModePage />);
    expect(screen.getByRole('heading', { name: 'Game Mode is OFF' })).toBeTruthy();
    expect(screen.getByText('13/14 active')).toBeTruthy();
    expect(screen.getByText('Click the button to apply 14 gaming tweaks at once.')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: /Activate Game Mode/ }));
    expect(screen.getByText('Working…')).toBeTruthy();
    expect(screen.getByRole('button', { name: /Activate Game Mode/ }).hasAttribute('disabled')).toBe(true);

    await act(() => vi.runAllTimersAsync());
    expect(screen.getByRole('heading', { name: 'Game Mode is ON' })).toBeTruthy();
    expect(screen.getByText('14 optimizations active. Click to turn off.')).toBeTruthy();
    expect(screen.getByRole('button', { name: /Deactivate Game Mode/ })).toBeTruthy();
    expect(fake.ops().filter((op) => op.startsWith('applyTweak'))).toHaveLength(14);
  });
});
