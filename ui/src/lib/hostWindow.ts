import type { HostWindow } from './hostBridge';

// Loaded on the first click on a window button only.
export function currentWindow(): HostWindow | undefined {
  return window.__HOST_BRIDGE__?.window;
}
