import type { CommandArgs } from './hostBridge';

// Loaded on the first command only, so the first view never waits for it.
export function invoke(cmd: string, args: CommandArgs): Promise<unknown> {
  const bridge = window.__HOST_BRIDGE__;
  if (!bridge) return Promise.reject('host bridge is not available');
  return bridge.invoke(cmd, args);
}
