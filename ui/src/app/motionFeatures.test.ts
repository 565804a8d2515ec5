import { describe, expect, it } from 'vitest';

// The first view's motion features have no gestures, so a gesture animation would do nothing
// until the layout features happen to load: none may be asked for.
const sources = import.meta.glob<string>(['../**/*.tsx', '!../**/*.test.tsx'], {
  query: '?raw',
  import: 'default',
  eager: true,
});

describe('motion features', () => {
  it('cover every animation the page asks for', () => {
    const gestures = /\b(whileHover|whileTap|whileFocus|whileInView|whileDrag|onHoverStart|onHoverEnd|onTap\w*|onPan\w*|drag)=/;
    const asking = Object.entries(sources)
      .filter(([, text]) => gestures.test(text))
      .map(([file]) => file);
    expect(Object.keys(sources).length).toBeGreaterThan(50);
    expect(asking).toEqual([]);
  });
});
