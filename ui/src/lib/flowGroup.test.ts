import { describe, expect, it } from 'vitest';
import { inFlowGroup } from './flowGroup';

function groups(begin: () => Promise<string>) {
  const log: string[] = [];
  return {
    log,
    api: {
      beginFlow: (flow: string, ids: readonly string[]) => (log.push(`begin ${flow} ${ids.join(',')}`), begin()),
      endFlow: (group: string) => (log.push(`end ${group}`), Promise.reject('journal gone')),
    },
  };
}

describe('a flow as one group of the journal', () => {
  it.each([
    { name: 'opens the group first, hands it to the flow and closes it at the end', begin: () => Promise.resolve('00000000000000ab'), group: '00000000000000ab', ends: true },
    { name: 'runs the flow without a group when the host cannot open one', begin: () => Promise.reject('read-only folder'), group: undefined, ends: false },
  ])('$name', async ({ begin, group, ends }) => {
    const g = groups(begin);
    const answer = await inFlowGroup(g.api, 'optimize', ['nagle_off'], async (got) => {
      g.log.push(`flow ${String(got)}`);
      return 42;
    });
    expect(answer).toBe(42);
    expect(g.log).toEqual(['begin optimize nagle_off', `flow ${String(group)}`, ...(ends ? [`end ${group}`] : [])]);
  });

  it('closes the group when the flow fails, and the flow\'s own failure comes through', async () => {
    const g = groups(() => Promise.resolve('00000000000000ab'));
    await expect(inFlowGroup(g.api, 'gamemode', [], () => Promise.reject('boom'))).rejects.toBe('boom');
    expect(g.log.at(-1)).toBe('end 00000000000000ab');
  });
});
