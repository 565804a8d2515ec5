// Every apply and revert of a tweak passes through the `api` object, which reports each one that
// succeeded here. Whoever keeps a reading of the system (the detected states) listens, because a
// reading taken before such a change no longer says what Windows holds.
type Listener = (id: string) => void;

const listeners = new Set<Listener>();

export function onTweakChanged(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function tweakChanged(id: string): void {
  for (const listener of listeners) listener(id);
}
