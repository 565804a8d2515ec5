// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { shellClasses, shellCss } from './shellCss';

const html = `<html><head><link rel="stylesheet" href="/a.css"></head><body>
<div id="root"><div class="flex h-full"><span class="animate-pulse-glow hover:text-white/80">x</span>
<div class="backdrop-blur-[24px] border-b bg-bar/60"></div><span class="text-gradient bg-dot bg-tint">y</span></div></div>
<script type="module" class="not-shell"></script></body></html>`;

const css = [
  '@font-face{font-family:Inter;src:url(/i.woff2)}',
  '*,:before{--tw-x:0;border:0 solid #e5e7eb}',
  'body{margin:0;background-color:#070b14;background-image:radial-gradient(900px 500px at 80% -10%,#2a7fe024,#0000)}',
  'html{font-family:Inter,"Segoe UI",system-ui,sans-serif}',
  'code{font-family:ui-monospace,monospace}',
  '.text-gradient{background-image:linear-gradient(135deg,#6fb4f7,#2a7fe0)}',
  '.flex{display:flex}',
  '.grid{display:grid}',
  '.h-full{height:100%}',
  '.border-b{border-bottom-width:1px}',
  '.bg-bar\\/60{background-color:#0a0e1a99}',
  '.bg-dot{--tw-bg-opacity:1;background-color:rgb(77 166 240/var(--tw-bg-opacity,1))}',
  '.bg-tint{background-color:rgba(77,166,240,.5)}',
  '.flex .grid{gap:1px}',
  '.hover\\:text-white\\/80:hover{color:#fffc}',
  '.backdrop-blur-\\[24px\\]{--tw-backdrop-blur:blur(24px);backdrop-filter:var(--tw-backdrop-blur)}',
  '@keyframes pulse-glow{0%,to{opacity:.6;transform:scale(1)}50%{opacity:1}}',
  '@keyframes spin{to{transform:rotate(1turn)}}',
  '.animate-pulse-glow{animation:3s ease-in-out infinite pulse-glow;animation-delay:.2s}',
  '.animate-spin{animation:spin 1s linear infinite}',
  '@media (prefers-reduced-motion:reduce){.animate-pulse-glow{animation:none}}',
  '@media (min-width:640px){.sm\\:grid{display:grid}}',
].join('');

describe('the stylesheet sliver that paints the first frame', () => {
  const sliver = shellCss(css, shellClasses(html));

  it('reads the classes of the shell markup only', () => {
    expect([...shellClasses(html)].sort()).toEqual(
      [
        'animate-pulse-glow',
        'backdrop-blur-[24px]',
        'bg-bar/60',
        'bg-dot',
        'bg-tint',
        'border-b',
        'flex',
        'h-full',
        'hover:text-white/80',
        'text-gradient',
      ].sort(),
    );
  });

  it.each([
    ['the base rules', '*,:before{--tw-x:0;border:0 solid #e5e7eb}'],
    ['an opaque fill', 'background-color:rgb(77 166 240/var(--tw-bg-opacity,1))'],
    ['a utility the shell uses', '.flex{display:flex}'],
    ['an escaped utility with a state', '.hover\\:text-white\\/80:hover{color:#fffc}'],
    ['the rest of a blur utility', '--tw-backdrop-blur:blur(24px)'],
    ['the colour under the radial glow', 'background-color:#070b14'],
    ['a linear gradient that colours text', 'linear-gradient(135deg,#6fb4f7,#2a7fe0)'],
    ['a used animation as its first step, standing still', '.animate-pulse-glow{opacity:.6;transform:scale(1)}'],
    ['the font stack, less the faces only a font file brings', 'html{font-family:"Segoe UI",system-ui,sans-serif}'],
    ['a font stack without such faces', 'code{font-family:ui-monospace,monospace}'],
  ])('keeps %s', (_what, text) => {
    expect(sliver).toContain(text);
  });

  it.each([
    ['font faces', '@font-face'],
    ['a utility the shell lacks', '.grid{'],
    ['a selector with a class the shell lacks', '.flex .grid'],
    ['keyframes', '@keyframes'],
    ['animations', 'animation'],
    ['the backdrop filter itself', 'backdrop-filter'],
    ['emptied media blocks', '@media'],
    ['the radial glow behind the window', 'radial-gradient'],
    ['hairlines', 'border-bottom-width'],
    ['a translucent fill in #rrggbbaa', '#0a0e1a99'],
    ['a translucent fill in rgba()', 'rgba(77,166,240,.5)'],
  ])('drops %s', (_what, text) => {
    expect(sliver).not.toContain(text);
  });
});
