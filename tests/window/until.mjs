// Waiting on a condition of the program or the X server, in place of fixed sleeps.

import {sleep} from './webdriver.mjs';

// Polls `check` until it answers something truthy, and answers that; a check that throws counts as
// not yet. Fails after `timeoutMs`, naming `what` and the last answer.
export async function until(check, what, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = String(error);
    }
    await sleep(150);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}
