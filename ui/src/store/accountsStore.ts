import { useEffect } from 'react';
import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';
import { api } from '../lib/api';
import type { SessionAccounts } from '../lib/types';

export interface AccountsState {
  // Null until the host has answered; a failed question leaves it null, which reads as "same".
  accounts: SessionAccounts | null;
}

// The accounts do not change while the program runs: asked once per document, by the first view
// that shows them.
export const accountsStore = createStore<AccountsState>()(() => ({ accounts: null }));

let asked = false;

export function loadAccounts(): void {
  if (asked) return;
  asked = true;
  api.sessionAccounts().then(
    (accounts) => accountsStore.setState({ accounts }),
    () => undefined,
  );
}

// What a notice needs: both accounts when they differ, else null (no notice).
export function useDifferentAccounts(): SessionAccounts | null {
  useEffect(loadAccounts, []);
  return useStore(accountsStore, (s) => (s.accounts?.differs ? s.accounts : null));
}

// Whether this tweak changes the program's account's own settings while that is not the desktop's.
export function useChangesOtherAccount(id: string): SessionAccounts | null {
  const accounts = useDifferentAccounts();
  return accounts && accounts.per_user_tweaks.includes(id) ? accounts : null;
}

// For tests: forget the answer, so the next view asks again.
export function resetAccounts(): void {
  asked = false;
  accountsStore.setState({ accounts: null });
}
