// @vitest-environment node
import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { inlineCode, metaPolicy, policyFor, sourceHash } from './contentSecurityPolicy';

const page = (loader: string, sheet: string) => `<!doctype html><html><head><meta charset="UTF-8" />
<style data-shell-sheet>${sheet}</style><template data-full-sheet><link rel="stylesheet" href="/assets/a.css"></template>
</head><body><div id="root"></div><script type="module" src="/assets/x.js"></script>
<script data-entry="/assets/index-1.js">${loader}</script></body></html>`;

const directive = (policy: string, name: string) =>
  policy
    .split('; ')
    .find((d) => d.startsWith(`${name} `))
    ?.split(' ')
    .slice(1);

describe('the page policy', () => {
  it('hashes the exact text of each inline script and style, and no script with an address', () => {
    const html = page('(function(){go()})();', 'body{margin:0}');
    expect(inlineCode(html)).toEqual({ scripts: ['(function(){go()})();'], styles: ['body{margin:0}'] });
    const policy = policyFor(html);
    const digest = (text: string) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
    expect(directive(policy, 'script-src')).toEqual(["'self'", digest('(function(){go()})();')]);
    expect(directive(policy, 'style-src')).toEqual(["'self'", digest('body{margin:0}')]);
    expect(sourceHash('')).toBe("'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  });

  it('follows every change of the inline code', () => {
    const before = policyFor(page('go()', 'a{}'));
    expect(policyFor(page('go() ', 'a{}'))).not.toBe(before);
    expect(policyFor(page('go()', 'a{} '))).not.toBe(before);
  });

  it('lets nothing run, load or leave but what the app ships', () => {
    const policy = policyFor(page('go()', 'a{}'));
    expect(policy).not.toMatch(/unsafe-|\*|https?:|blob:/);
    const expected: [string, string[]][] = [
      ['default-src', ["'none'"]],
      ['img-src', ["'self'", 'data:']],
      ['font-src', ["'self'", 'data:']],
      ['connect-src', ["'none'"]],
      ['object-src', ["'none'"]],
      ['base-uri', ["'none'"]],
      ['form-action', ["'none'"]],
      ['frame-src', ["'none'"]],
      ['require-trusted-types-for', ["'script'"]],
      ['trusted-types', ["'none'"]],
    ];
    for (const [name, sources] of expected) expect(directive(policy, name), name).toEqual(sources);
    // A <meta> policy ignores frame-ancestors (and says so in the console): the host's header
    // carries it.
    expect(directive(policy, 'frame-ancestors')).toBeUndefined();
  });

  it('reads back the policy a document carries', () => {
    const policy = policyFor(page('go()', 'a{}'));
    expect(metaPolicy(`<head><meta http-equiv="Content-Security-Policy" content="${policy}"></head>`)).toBe(policy);
    expect(metaPolicy('<head></head>')).toBeUndefined();
  });
});
