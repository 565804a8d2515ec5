import { render, screen, within } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import { stepName } from '../../lib/flowText';
import { readHistory } from '../../lib/readJournal';
import { MemoryRouter } from '../../router';
import { fake } from '../../test/fakeApi';
import { resetStore } from '../../test/resetStore';
import { HistoryPage } from './HistoryPage';

vi.mock('../../lib/api', async () => ({ api: (await import('../../test/fakeApi')).fake.api }));

beforeEach(() => {
  fake.reset();
  resetStore({});
});

// Adapter and plan names come from the PC, and through the journal from anyone who could write
// it: the page shows them as the text they are, markup included, never as markup.
const adapter = `Büro "LAN" 'één' <img src=x onerror="window.hit=1">`;
const plan = 'Mijn <b>stille</b> plan – Straße';

it('shows the names of adapters and plans as text', async () => {
  const raw = {
    entries: [
      {
        entry: 'e1',
        time: '2027-01-03T10:00:00Z',
        action: 'apply',
        ids: ['dns_cloudflare', 'power_ultimate'],
        outcome: 'ok',
        changes: [
          { tweak: 'dns_cloudflare', item: `DNS servers of ${adapter}`, before: 'automatic (from DHCP)', after: '1.1.1.1, 1.0.0.1' },
          { tweak: 'power_ultimate', item: 'Active power plan', before: plan, after: 'Ultieme prestaties' },
        ],
        undoable: [],
        cannot_undo: [],
        prior_unknown: [],
      },
    ],
    total: 1,
  };
  fake.answers.history = readHistory(raw);
  const { container } = render(
    <MemoryRouter initialEntries={['/history']}>
      <HistoryPage />
    </MemoryRouter>,
  );
  const values = await screen.findByRole('list', { name: 'Values before and after' });
  const lines = within(values)
    .getAllByRole('listitem')
    .map((li) => li.textContent);
  expect(lines).toEqual([
    `${stepName('dns_cloudflare')}, DNS servers of ${adapter}: automatic (from DHCP) → 1.1.1.1, 1.0.0.1`,
    `${stepName('power_ultimate')}, Active power plan: ${plan} → Ultieme prestaties`,
  ]);
  expect(container.querySelector('img, b')).toBeNull();
  expect((window as { hit?: number }).hit).toBeUndefined();
});
