import postcss, { type AtRule, type Declaration, type Rule } from 'postcss';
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
// fallback face first rather than wait for a font file, and its font stacks leave out the faces
// that only a font file brings, so that the first layout does not ask the system for them.
//
// The first frame is also spared what makes it dear to draw in software rendering, each of which
// comes with the full stylesheet a moment later:
// - the backdrop blur: over the page's smooth background it changes no visible pixel of the first
//   frame, yet costs that frame a read-back and a blur of each bar;
// - the radial glow behind the window, shaded pixel by pixel over the whole window;
// - the animations: an animated element gets a layer of its own, drawn apart, and a running
//   animation keeps the compositor drawing frames while the first one is still on its way to the
//   screen. Each animated rule is given its animation's first step as plain declarations instead,
//   so the first frame shows what the animation starts from;
// - the bars' translucent fills and the hairlines between them: they shift the window's colour by
//   a few levels only, yet each one makes every tile it crosses a tile to raster in software,
//   where a window of one flat colour is drawn as a solid colour with no raster at all. Only the
//   tiles that hold the title and the window buttons are left to raster. The bars' sizes do not
//   depend on them (every box sizes its border in), so nothing moves when they come.
// The sliver stays in force only until the full stylesheet is on (src/lib/stylesheet.ts).
export function shellCss(css: string, classes: Set<string>): string {
  const root = postcss.parse(css);
  const webFonts = new Set<string>();
  root.walkAtRules('font-face', (rule: AtRule) => {
    rule.walkDecls('font-family', (decl) => {
      webFonts.add(unquote(decl.value));
    });
    rule.remove();
  });
  const firstSteps = new Map<string, Declaration[]>();
  root.walkAtRules(/keyframes$/, (rule: AtRule) => {
    firstSteps.set(rule.params, firstStepOf(rule));
    rule.remove();
  });
  root.walkDecls(/^(-webkit-)?backdrop-filter$/, (decl) => {
    decl.remove();
  });
  root.walkDecls(/^background(-image)?$/, (decl) => {
    if (/radial-gradient\(/.test(decl.value)) decl.remove();
  });
  root.walkDecls(/^border(-(top|right|bottom|left|x|y))?-width$/, (decl) => {
    if (inClassRule(decl)) decl.remove();
  });
  root.walkDecls('background-color', (decl) => {
    if (inClassRule(decl) && isTranslucent(decl.value)) decl.remove();
  });
  root.walkDecls('font-family', (decl) => {
    decl.value = withoutFaces(decl.value, webFonts);
  });
  root.walkRules((rule: Rule) => {
    const kept = rule.selectors.filter((s) => selectorClasses(s).every((c) => classes.has(c)));
    if (kept.length === 0) rule.remove();
    else {
      rule.selectors = kept;
      rule.walkDecls(/^animation(-name)?$/, (decl) => holdAtFirstStep(decl, firstSteps));
      rule.walkDecls(/^animation-/, (decl) => {
        decl.remove();
      });
      if (!rule.nodes.length) rule.remove();
    }
  });
  root.walkAtRules((rule: AtRule) => {
    if (rule.nodes && rule.nodes.length === 0) rule.remove();
  });
  return root.toString();
}

// A utility's rule, as against the base layer's (which zeroes every border, say).
function inClassRule(decl: Declaration): boolean {
  return decl.parent?.type === 'rule' && selectorClasses((decl.parent as Rule).selector).length > 0;
}

// A colour written with an alpha below one: #rgba, #rrggbbaa, or rgb()/rgba()/hsl() with a
// literal alpha ("rgb(77 166 240/var(--tw-bg-opacity,1))" is opaque).
function isTranslucent(colour: string): boolean {
  const value = colour.trim().toLowerCase();
  const hex = /^#(?:[0-9a-f]{3}([0-9a-f])|[0-9a-f]{6}([0-9a-f]{2}))$/.exec(value);
  if (hex) return !/^f+$/.test(hex[1] ?? hex[2]);
  const alpha = /^(?:rgba?|hsla?)\(.*[,/]\s*([\d.]+)(%?)\s*\)$/.exec(value);
  return alpha !== null && Number(alpha[1]) < (alpha[2] ? 100 : 1);
}

function unquote(name: string): string {
  return name.trim().replace(/^(["'])(.*)\1$/, '$2');
}

function withoutFaces(stack: string, faces: Set<string>): string {
  return stack
    .split(',')
    .filter((family) => !faces.has(unquote(family)))
    .join(',');
}

// The declarations of a keyframes rule's first step ("from", or "0%" alone or in a list).
function firstStepOf(keyframes: AtRule): Declaration[] {
  const steps: Declaration[] = [];
  keyframes.each((step) => {
    if (step.type !== 'rule' || !step.selectors.some((s) => s === 'from' || s === '0%')) return;
    step.each((node) => {
      if (node.type === 'decl') steps.push(node.clone());
    });
  });
  return steps;
}

// Stands the animation's first step in for the animation. A name may stand anywhere in the
// shorthand ("3s ease-in-out infinite pulse-glow"); a rule that stops an animation ("none")
// keeps nothing, as in the sliver nothing moves.
function holdAtFirstStep(decl: Declaration, firstSteps: Map<string, Declaration[]>): void {
  for (const word of decl.value.split(/[\s,]+/)) {
    for (const step of firstSteps.get(word) ?? []) decl.before(step.clone());
  }
  decl.remove();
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
