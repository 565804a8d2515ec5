import { stepName } from '../../lib/flowText';
import type { FlowSteps } from '../../lib/flowRuns';
import type { BulkDeps } from './optimizeNow';

// One tweak of a bulk flow that goes on past a failure: a tweak that fails still counts as done
// for the progress, so a stop reports every tweak attempted. Answers whether the tweak held.
export async function applySkippingFailure(
  { api, setStatus, sleep }: Pick<BulkDeps, 'api' | 'setStatus' | 'sleep'>,
  id: string,
  steps: Pick<FlowSteps, 'begin' | 'advance'>,
  pauseMs: number,
): Promise<boolean> {
  steps.begin(stepName(id));
  try {
    await api.applyTweak(id);
  } catch {
    steps.advance();
    return false;
  }
  setStatus(id, true);
  steps.advance();
  await sleep(pauseMs);
  return true;
}
