// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { shellClasses, shellCss } from './shellCss';

const html = `<html><head><link rel="stylesheet" href="/a.css"></head><body>
<div id="root"><div class="flex h-full"><span class="animate-pulse-glow hover:bg-white/10">x</span>
<div class="backdrop-blur-[24px]"></div></div></div>
<script type="module" class="not-shell"></script></body></html>`;

const css = [
  '@font-face{font-family:Inter;src:url(/i.woff2)}',
  '*,:before{--tw-x:0}',
  'body{margin:0}',
  '.flex{display:flex}',
  '.grid{display:grid}',
  '.h-full{height:100%}',
  '.flex .grid{gap:1px}',
  '.hover\\:bg-white\\/10:hover{background-color:#ffffff1a}',
  '.backdrop-blur-\\[24px\\]{--tw-backdrop-blur:blur(24px);backdrop-filter:var(--tw-backdrop-blur)}',
  '@keyframes pulse-glow{0%{opacity:.6}to{opacity:1}}',
  '@keyframes spin{to{transform:rotate(1turn)}}',
  '.animate-pulse-glow{animation:3s ease-in-out infinite pulse-glow}',
  '.animate-spin{animation:spin 1s linear infinite}',
  '@media (min-width:640px){.sm\\:grid{display:grid}}',
].join('');

describe('the stylesheet sliver that paints the first frame', () => {
  const sliver = shellCss(css, shellClasses(html));

  it('reads the classes of the shell markup only', () => {
    expect([...shellClasses(html)].sort()).toEqual(
      ['animate-pulse-glow', 'backdrop-blur-[24px]', 'flex', 'h-full', 'hover:bg-white/10'].sort(),
    );
  });

  it.each([
    ['the base rules', '*,:before{--tw-x:0}'],
    ['a utility the shell uses', '.flex{display:flex}'],
    ['an escaped utility with a state', '.hover\\:bg-white\\/10:hover{background-color:#ffffff1a}'],
    ['the keyframes of a used animation', '@keyframes pulse-glow'],
    ['the rest of a blur utility', '--tw-backdrop-blur:blur(24px)'],
  ])('keeps %s', (_what, text) => {
    expect(sliver).toContain(text);
  });

  it.each([
    ['font faces', '@font-face'],
    ['a utility the shell lacks', '.grid{'],
    ['a selector with a class the shell lacks', '.flex .grid'],
    ['unused keyframes', '@keyframes spin'],
    ['the backdrop filter itself', 'backdrop-filter'],
    ['emptied media blocks', '@media'],
  ])('drops %s', (_what, text) => {
    expect(sliver).not.toContain(text);
  });
});
