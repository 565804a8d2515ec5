import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { categories } from '../src/catalogue';
import { inlineCode, metaPolicy } from '../tooling/contentSecurityPolicy';
import { openPage, PAGE_DIR, policyViolations, startSession, type OpenedPage, type Session } from './harness';

const BUILT = readFileSync(resolve(PAGE_DIR, 'index.html'), 'utf8');
const POLICY = metaPolicy(BUILT) ?? '';

const sources = (name: string) =>
  POLICY.split('; ')
    .find((d) => d.startsWith(`${name} `))
    ?.split(' ')
    .slice(1) ?? [];
const sha256 = (text: string) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;

// Every route of the page, and one that names none.
const ROUTES = ['/', '/gamemode', ...categories.map((c) => `/c/${c.id}`), '/history', '/settings', '/nowhere'];

// A server of another origin that counts what it is asked for.
function foreignServer(): Promise<{ server: Server; url: string; asked: string[] }> {
  const asked: string[] = [];
  const picture = readFileSync(resolve(PAGE_DIR, 'logo.png'));
  const server = createServer((req, res) => {
    asked.push(req.url ?? '');
    res.writeHead(200, { 'content-type': 'image/png', 'access-control-allow-origin': '*' }).end(picture);
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      done({ server, asked, url: `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}` });
    }),
  );
}

// The app is up: its stylesheet in (the first frame's inline rules gone) and its Inter faces
// loaded from its own files.
async function appIsUp(page: Page): Promise<void> {
  await page.waitForFunction(() => !document.querySelector('style[data-shell-sheet]'));
  await page.waitForFunction(
    () => [...document.fonts].some((f) => f.family.replace(/"/g, '') === 'Inter' && f.status === 'loaded'),
    undefined,
    { timeout: 15_000 },
  );
}

describe('the content security policy', () => {
  let session: Session;
  let opened: OpenedPage | undefined;
  const open = async (route: string, host: 'preview' | 'host') => {
    await opened?.close();
    opened = await openPage(session, route, host === 'host' ? {} : undefined);
    return opened.page;
  };
  beforeAll(async () => {
    session = await startSession();
  });
  afterAll(async () => {
    await opened?.close();
    await session.close();
  });

  it('is written into the built page with the hash of exactly each inline script and style', () => {
    const { scripts, styles } = inlineCode(BUILT);
    expect(scripts).toHaveLength(1);
    expect(styles).toHaveLength(1);
    const hashes = (name: string) => sources(name).filter((s) => s.startsWith("'sha256-"));
    expect(hashes('script-src')).toEqual(scripts.map(sha256));
    expect(hashes('style-src')).toEqual(styles.map(sha256));
    expect(sources('default-src')).toEqual(["'none'"]);
    expect(POLICY).not.toMatch(/unsafe-/);
    // Before any inline code, as a <meta> policy covers only what follows it.
    expect(BUILT.indexOf('http-equiv="Content-Security-Policy"')).toBeLessThan(BUILT.search(/<style|<script/));
  });

  for (const host of ['preview', 'host'] as const) {
    it.each(ROUTES)(`%s raises no violation (${host})`, async (route) => {
      const page = await open(route, host);
      await appIsUp(page);
      if (route !== '/nowhere') await page.locator('main h1').waitFor();
      expect(await page.evaluate(() => typeof window.__HOST_BRIDGE__)).toBe(host === 'host' ? 'object' : 'undefined');
      // Past the first poll of the live figures and the page's entrance.
      await page.waitForTimeout(1600);
      expect(await policyViolations(page)).toEqual([]);
      expect(opened!.errors).toEqual([]);
    });
  }

  describe('against code put into the running page', () => {
    let foreign: Awaited<ReturnType<typeof foreignServer>>;
    let page: Page;
    beforeAll(async () => {
      foreign = await foreignServer();
      page = await open('/settings', 'host');
      await appIsUp(page);
    });
    afterAll(async () => {
      await new Promise((done) => foreign.server.close(done));
    });

    // Each attempt runs as a task of the page's own, outside the test's call into the page: the
    // browser lets that call itself evaluate code as its developer tools do.
    const attempts: [string, string, string][] = [
      [
        'an inline script element',
        'script-src-elem|require-trusted-types-for',
        `const script = document.createElement('script');
         try { script.append('window.__injected = "inline"'); } catch { /* refused as it is written */ }
         document.body.append(script);`,
      ],
      ['eval', 'script-src|require-trusted-types-for', `eval('window.__injected = "eval"');`],
      ['the Function constructor', 'script-src|require-trusted-types-for', `new Function('window.__injected = "function"')();`],
      [
        'HTML written from a string',
        'require-trusted-types-for',
        `document.body.insertAdjacentHTML('beforeend', '<img src="/logo.png" onload="window.__injected = 1">');`,
      ],
      [
        'an image of another origin',
        'img-src',
        `const img = new Image();
         img.onload = () => { window.__injected = 'image'; };
         img.src = FOREIGN + '/pixel.png';`,
      ],
      ['a request to another origin', 'connect-src', `fetch(FOREIGN + '/leak').then(() => { window.__injected = 'fetch'; });`],
    ];

    it.each(attempts)('blocks and reports %s', async (_, directives, code) => {
      const before = (await policyViolations(page)).length;
      await page.evaluate(
        ({ code, foreign }) =>
          new Promise<void>((done) => {
            const w = window as unknown as { __injected?: unknown; __attempt?: () => void };
            delete w.__injected;
            // The test's own call may build the attempt; running it is left to the page.
            w.__attempt = new Function('FOREIGN', code).bind(null, foreign);
            setTimeout(() => {
              try {
                w.__attempt!();
              } catch {
                // refused
              }
              setTimeout(done, 300);
            }, 0);
          }),
        { code, foreign: foreign.url },
      );
      expect(await page.evaluate(() => (window as unknown as { __injected?: string }).__injected)).toBeUndefined();
      const reported = (await policyViolations(page)).slice(before);
      expect(reported.length).toBeGreaterThan(0);
      for (const v of reported) {
        expect(v.directive).toMatch(new RegExp(`^(${directives})$`));
        expect(v.disposition).toBe('enforce');
      }
      expect(foreign.asked).toEqual([]);
    });

    it('keeps the app working after them', async () => {
      await page.getByRole('link', { name: /Dashboard/ }).click();
      await page.locator('main h1', { hasText: 'Dashboard' }).waitFor();
    });
  });

  it('refuses an inline script in the document itself that its hash does not cover', async () => {
    const page = await session.browser.newPage();
    try {
      await page.addInitScript({ content: readFileSync(resolve(import.meta.dirname, 'policyRecorder.js'), 'utf8') });
      // The document as served, with one more inline script, as an injected value would give.
      await page.route('**/', async (route) => {
        const body = BUILT.replace('</body>', '<script>window.__injected = "document"</script></body>');
        await route.fulfill({ status: 200, contentType: 'text/html', body });
      });
      await page.goto(`${session.server.url}/#/settings`);
      await page.locator('main h1', { hasText: 'Settings' }).waitFor();
      expect(await page.evaluate(() => (window as unknown as { __injected?: string }).__injected)).toBeUndefined();
      const reported = await policyViolations(page);
      expect(reported.map((v) => [v.directive, v.blocked])).toEqual([['script-src-elem', 'inline']]);
    } finally {
      await page.close();
    }
  });
});
