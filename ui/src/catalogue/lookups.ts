import { dedada } from './dedada';
import type { TweakRecord } from './types';

const byId = new Map(dedada.map((t) => [t.id, t]));

export function findTweak(id: string): TweakRecord | undefined {
  return byId.get(id);
}

export function dedadaInCategory(categoryId: string): TweakRecord[] {
  return dedada.filter((t) => t.category === categoryId);
}

export function tweakCount(): number {
  return dedada.length;
}

// The entries that can be applied: the catalogue less its cleanup actions, which have no state.
export function applicableCount(): number {
  return dedada.filter((t) => t.action !== true).length;
}
