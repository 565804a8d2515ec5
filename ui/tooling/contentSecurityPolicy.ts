import { createHash } from 'node:crypto';
import type { Plugin } from 'vite';

// The page can ask the host to run PowerShell as an administrator, so nothing may run in it but
// the code the build wrote. The build writes the policy into index.html, after every other step
// that changes the document, with the hash of each inline script and style as the document holds
// it; the host sends the same policy as a header (src/host/shell/page_response.cpp reads it from
// here and adds frame-ancestors, which a <meta> policy cannot carry).
//
// - Scripts: the app's own files, and the first-paint loader inline (tooling/deferEntry.ts) by its
//   hash. Never 'unsafe-inline' or 'unsafe-eval'.
// - Styles: the app's own stylesheet, and the first frame's inline sheet (tooling/shellCss.ts) by
//   its hash. React and the motion library set element styles through the style object, which a
//   policy does not govern, and nothing writes a style attribute into markup; so no
//   'unsafe-inline' for styles either.
// - Images and fonts: the app's files, and data: for the small ones the build may inline.
// - connect-src 'none': the page fetches nothing itself; its scripts, stylesheet, fonts and logo
//   come under their own directives, and the host's bridge is a message channel, not a request.
// - Trusted Types: no code of the page writes HTML or script from a string, and the loader starts
//   the app through import(), which is no such sink; so no policy may be created at all.
const DIRECTIVES: readonly (readonly [string, ...string[]])[] = [
  ['default-src', "'none'"],
  ['script-src', "'self'"],
  ['style-src', "'self'"],
  ['img-src', "'self'", 'data:'],
  ['font-src', "'self'", 'data:'],
  ['connect-src', "'none'"],
  ['object-src', "'none'"],
  ['base-uri', "'none'"],
  ['form-action', "'none'"],
  ['frame-src', "'none'"],
  ['require-trusted-types-for', "'script'"],
  ['trusted-types', "'none'"],
];

export function sourceHash(text: string): string {
  return `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

// The text of every inline <script> (one without src) and every <style>, in document order.
export function inlineCode(html: string): { scripts: string[]; styles: string[] } {
  const scripts = [...html.matchAll(/<script(?![^>]*\ssrc=)[^>]*>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  const styles = [...html.matchAll(/<style[^>]*>([\s\S]*?)<\/style>/g)].map((m) => m[1]);
  return { scripts, styles };
}

// The policy for a document, as its <meta http-equiv> carries it.
export function policyFor(html: string): string {
  const { scripts, styles } = inlineCode(html);
  const hashes: Record<string, string[]> = {
    'script-src': [...new Set(scripts.map(sourceHash))],
    'style-src': [...new Set(styles.map(sourceHash))],
  };
  return DIRECTIVES.map(([name, ...sources]) => [name, ...sources, ...(hashes[name] ?? [])].join(' ')).join('; ');
}

const META = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/;

// The policy a built index.html carries, or undefined.
export function metaPolicy(html: string): string | undefined {
  return META.exec(html)?.[1];
}

export function contentSecurityPolicy(): Plugin {
  return {
    name: 'zyne-content-security-policy',
    apply: 'build',
    transformIndexHtml: {
      // Listed after the plugins that write the inline script and style, so it sees them.
      order: 'post',
      handler(html) {
        if (META.test(html)) throw new Error('index.html already carries a policy');
        const policy = policyFor(html);
        // Right after the character set: a <meta> policy covers only what comes after it.
        const charset = /<meta charset="[^"]*" \/>/;
        if (!charset.test(html)) throw new Error('index.html has no <meta charset> to follow');
        return html.replace(charset, (tag) => `${tag}\n    <meta http-equiv="Content-Security-Policy" content="${policy}">`);
      },
    },
  };
}
