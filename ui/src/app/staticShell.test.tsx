import { render } from '@testing-library/react';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { MemoryRouter } from '../router';
import { expect, it } from 'vitest';
import { App } from './App';

function tidy(root: Element): string {
  root.querySelectorAll<HTMLElement>('[style]').forEach((el) => el.setAttribute('style', el.style.cssText));
  return root.innerHTML.replace(/>\s+</g, '><').trim();
}

// index.html paints a copy of the frame before the script has run; if it drifted from what React
// draws, the window would visibly jump on the first render.
it('paints, before the script runs, the frame React then draws', () => {
  const html = readFileSync(resolve(dirname(fileURLToPath(import.meta.url)), '../../index.html'), 'utf8');
  const painted = new DOMParser().parseFromString(html, 'text/html').getElementById('root');

  const { container: drawn } = render(
    <MemoryRouter initialEntries={['/no-such-page']}>
      <App />
    </MemoryRouter>,
  );
  // Left out of the copy: the sidebar's contents, the page and the empty toast layer.
  drawn.querySelector('aside')?.replaceChildren();
  drawn.querySelector('main')?.remove();
  drawn.firstElementChild?.lastElementChild?.remove();

  expect(painted && tidy(painted)).toBe(tidy(drawn));
});
