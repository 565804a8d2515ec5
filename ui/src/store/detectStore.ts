import { createStore } from 'zustand/vanilla';
import { useStore } from 'zustand';
import { api } from '../lib/api';
import { onTweakChanged } from '../lib/tweakChanges';
import type { DetectedState, DetectedStates } from '../lib/types';

export interface DetectState {
  // The latest reading of the system per tweak id. It sits beside the program's record
  // (`appliedDedada`) and never changes it.
  detected: DetectedStates;
  // Reads the given tweaks (all of the host's table without ids) and records the answers; a
  // failed reading records nothing and shows nothing, like a failed status query.
  detect(ids?: readonly string[]): Promise<DetectedStates>;
  // Drops the reading of a tweak that the page has just changed.
  forget(id: string): void;
}

// Used from the page's single thread only. A reading may take a while on Windows (one
// PowerShell run for the whole set); a tweak applied or reverted while it was under way keeps
// no stale answer from it.
export const detectStore = createStore<DetectState>()((set) => {
  const changes = new Map<string, number>();
  const changesOf = (id: string) => changes.get(id) ?? 0;

  return {
    detected: {},

    detect: async (ids) => {
      const before = new Map(changes);
      let answer: DetectedStates;
      try {
        answer = await api.detectTweaks(ids && [...ids]);
      } catch {
        return {};
      }
      const fresh: DetectedStates = {};
      for (const [id, state] of Object.entries(answer)) {
        if (changesOf(id) === (before.get(id) ?? 0)) fresh[id] = state;
      }
      set((s) => ({ detected: { ...s.detected, ...fresh } }));
      return fresh;
    },

    forget: (id) => {
      changes.set(id, changesOf(id) + 1);
      set((s) => {
        const { [id]: _dropped, ...rest } = s.detected;
        return { detected: rest };
      });
    },
  };
});

onTweakChanged((id) => detectStore.getState().forget(id));

export function useDetected(id: string): DetectedState | undefined {
  return useStore(detectStore, (s) => s.detected[id]);
}

export function useDetectStore<T>(selector: (state: DetectState) => T): T {
  return useStore(detectStore, selector);
}
