// The pieces every reader of a host answer is built from: a value of the wrong type reads as
// absent (null or an empty list), never as something the page would then render.

export type Loose = Record<string, unknown>;

export function record(raw: unknown): Loose | null {
  return raw !== null && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Loose) : null;
}

export const text = (raw: unknown): string | null => (typeof raw === 'string' ? raw : null);

// The strings of a list; anything else in it is dropped.
export function texts(raw: unknown): string[] {
  return Array.isArray(raw) ? raw.filter((v): v is string => typeof v === 'string') : [];
}
