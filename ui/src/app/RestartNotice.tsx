import { useEffect } from 'react';
import { api } from '../lib/api';
import { appStore } from '../store/appStore';

export const RESTARTED_MESSAGE = 'The page stopped unexpectedly and was restarted';

// Says so once when the host loaded this document in place of one that died. Everything else the
// page showed is read again by the pages themselves, as on any start; a change that was running
// finishes on the host and shows in what they read.
export function RestartNotice() {
  useEffect(() => {
    if (api.restarted) appStore.getState().notify(RESTARTED_MESSAGE, 'warn');
  }, []);
  return null;
}
