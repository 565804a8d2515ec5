import postcss, { type AtRule, type Rule } from 'postcss';
import type { Plugin, Rollup } from 'vite';

// The frame that index.html paints before any script runs needs only a sliver of the stylesheet.
// That sliver goes inline, so the first frame waits for no file at all. The link to the full
// stylesheet is kept in an inert <template>: the browser neither fetches nor parses it while the
// first frame is on its way, and the app links it when it starts (see src/lib/stylesheet.ts).

// Every class written in the markup between <body> and the first <script>.
export function shellClasses(html: string): Set<string> {
  const body = html.slice(html.indexOf('<body'), html.indexOf('<script', html.indexOf('<body')));
  const names = new Set<string>();
  for (const [, list] of body.matchAll(/class="([^"]*)"/g)) for (const c of list.split(/\s+/)) if (c) names.add(c);
  return names;
}

function selectorClasses(selector: string): string[] {
  return [...selector.matchAll(/\.((?:\\.|[\w-])+)/g)].map(([, c]) => c.replace(/\\(.)/g, '$1'));
}

// Keeps the rules that can style the shell: those without a class (the base layer) and those
// whose classes all occur in it. Fonts load with the full stylesheet: the shell paints in the
// fallback face first rather than wait for a font file.
//
// The first frame is also spared what makes it dear to draw in software rendering, each of which
// comes with the full stylesheet a moment later:
// - the backdrop blur: over the page's smooth background it changes no visible pixel of the first
//   frame, yet costs that frame a read-back and a blur of each bar;
// - the radial glow behind the window, shaded pixel by pixel over the whole window;
// - the pulsing: a running animation keeps the compositor drawing frames while the first one is
//   still on its way to the screen. It is held at its first step rather than dropped, so the
//   first frame shows what the animation starts from.
// The sliver stays in force only until the full stylesheet is on (src/lib/stylesheet.ts).
export function shellCss(css: string, classes: Set<string>): string {
  const root = postcss.parse(css);
  const keyframesUsed = new Set<string>();
  root.walkAtRules('font-face', (rule: AtRule) => {
    rule.remove();
  });
  root.walkDecls(/^(-webkit-)?backdrop-filter$/, (decl) => {
    decl.remove();
  });
  root.walkDecls(/^background(-image)?$/, (decl) => {
    if (/radial-gradient\(/.test(decl.value)) decl.remove();
  });
  root.walkRules((rule: Rule) => {
    if (rule.parent?.type === 'atrule' && /keyframes$/.test((rule.parent as AtRule).name)) return;
    const kept = rule.selectors.filter((s) => selectorClasses(s).every((c) => classes.has(c)));
    if (kept.length === 0) rule.remove();
    else {
      rule.selectors = kept;
      rule.walkDecls(/^animation(-name)?$/, (d) => {
        // The name may stand anywhere in the shorthand ("3s ease-in-out infinite pulse-glow").
        for (const word of d.value.split(/[\s,]+/)) keyframesUsed.add(word);
        d.after({ prop: 'animation-play-state', value: 'paused' });
      });
    }
  });
  root.walkAtRules(/keyframes$/, (rule: AtRule) => {
    if (!keyframesUsed.has(rule.params)) rule.remove();
  });
  root.walkAtRules((rule: AtRule) => {
    if (rule.nodes && rule.nodes.length === 0) rule.remove();
  });
  return root.toString();
}

export function inlineShellCss(): Plugin {
  return {
    name: 'zyne-inline-shell-css',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const sheet = Object.values(ctx.bundle ?? {}).find(
          (a): a is Rollup.OutputAsset => a.type === 'asset' && a.fileName.endsWith('.css'),
        );
        if (!sheet) return html;
        const link = new RegExp(`<link rel="stylesheet"([^>]*) href="/${sheet.fileName}">`);
        if (!link.test(html)) throw new Error(`index.html does not link ${sheet.fileName}`);
        const critical = shellCss(String(sheet.source), shellClasses(html));
        return html
          .replace(link, `<template data-full-sheet><link rel="stylesheet"$1 href="/${sheet.fileName}"></template>`)
          .replace('</head>', `<style data-shell-sheet>${critical}</style>\n  </head>`);
      },
    },
  };
}
