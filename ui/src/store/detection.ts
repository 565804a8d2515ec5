import { dedadaInCategory, type TweakRecord } from '../catalogue';
import { api } from '../lib/api';
import { appStore } from './appStore';
import { detectStore } from './detectStore';

// When the page reads the system. Every reading runs beside the switches, which stay usable
// while it is under way, and none of it writes the program's record.

export function detectCategory(categoryId: string): void {
  const ids = dedadaInCategory(categoryId)
    .filter((t) => !t.action)
    .map((t) => t.id);
  if (ids.length > 0) void detectStore.getState().detect(ids);
}

// The dashboard reads every tweak. A tweak that Windows does not hold has drifted only when the
// program applied it, so for those whose record the page has not seen yet it asks the record too.
export async function detectEverything(): Promise<void> {
  const answer = await detectStore.getState().detect();
  const unseen = Object.keys(answer).filter(
    (id) => answer[id] === 'not_applied' && appStore.getState().appliedDedada[id] === undefined,
  );
  await Promise.all(unseen.map(readRecordOnce));
}

// A status that arrives after the page itself applied or reverted the tweak is older than what
// the page knows, so it is kept only while the page still knows nothing of that tweak.
async function readRecordOnce(id: string): Promise<void> {
  let recorded: boolean;
  try {
    recorded = await api.dedadAtatus(id);
  } catch {
    return;
  }
  const { appliedDedada, setStatus } = appStore.getState();
  if (appliedDedada[id] === undefined) setStatus(id, recorded);
}

// Re-applies a tweak that Windows put back and reads it again, so the marker shows whether the
// setting now holds.
export async function reapplyAndCheck(tweak: TweakRecord): Promise<void> {
  await appStore.getState().reapplyTweak(tweak);
  await detectStore.getState().detect([tweak.id]);
}
