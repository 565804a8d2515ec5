import { createStore } from 'zustand/vanilla';
import { useStore } from 'zustand';

// Long flows (a restore point, then one tweak after another) report here what they are doing, so
// the card that started one can show its progress and offer to stop it. Everything runs on the
// page's one thread; a stop is a request the flow reads between two tweaks, never an interruption
// of the command in flight.

export type FlowKind = 'optimize' | 'applyAll' | 'gameMode' | 'reapply' | 'profile' | 'undoSince';

export interface FlowRun {
  id: number;
  kind: FlowKind;
  // What the flow is doing, such as "Optimizing…".
  title: string;
  total: number;
  done: number;
  // The step in flight: a tweak's name, or the restore point.
  current: string;
  stopping: boolean;
}

// What a flow sees of its own run.
export interface FlowSteps {
  begin(step: string): void;
  advance(): void;
  stopRequested(): boolean;
  // How many items were finished: what a stop reports.
  done(): number;
}

export const untracked: FlowSteps = {
  begin: () => undefined,
  advance: () => undefined,
  stopRequested: () => false,
  done: () => 0,
};

export const flowRuns = createStore<{ runs: FlowRun[] }>(() => ({ runs: [] }));

let nextId = 1;

function update(id: number, change: (run: FlowRun) => Partial<FlowRun>): void {
  flowRuns.setState((s) => ({ runs: s.runs.map((r) => (r.id === id ? { ...r, ...change(r) } : r)) }));
}

function find(id: number): FlowRun | undefined {
  return flowRuns.getState().runs.find((r) => r.id === id);
}

export function startFlowRun(kind: FlowKind, title: string, total: number): FlowSteps & { id: number; end(): void } {
  const id = nextId++;
  flowRuns.setState((s) => ({ runs: [...s.runs, { id, kind, title, total, done: 0, current: '', stopping: false }] }));
  return {
    id,
    begin: (step) => update(id, () => ({ current: step })),
    advance: () => update(id, (r) => ({ done: r.done + 1 })),
    stopRequested: () => find(id)?.stopping === true,
    done: () => find(id)?.done ?? 0,
    end: () => flowRuns.setState((s) => ({ runs: s.runs.filter((r) => r.id !== id) })),
  };
}

export function requestStop(id: number): void {
  update(id, () => ({ stopping: true }));
}

// The newest run of a kind: a card that can start a second run while one goes shows the newest,
// and the older one again once the newest has ended.
export function useLatestRun(kind: FlowKind): FlowRun | undefined {
  return useStore(flowRuns, (s) => s.runs.filter((r) => r.kind === kind).at(-1));
}

// Runs `flow` with a run of its own and removes the run when the flow ends, however it ends.
export async function trackFlow(
  kind: FlowKind,
  title: string,
  total: number,
  flow: (steps: FlowSteps) => Promise<void>,
): Promise<void> {
  const run = startFlowRun(kind, title, total);
  try {
    await flow(run);
  } finally {
    run.end();
  }
}
