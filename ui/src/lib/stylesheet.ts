// index.html links the full stylesheet as media="print" so that it does not hold the first frame
// back (the frame's own rules are inline). It is switched on once loaded, before the app draws
// anything that needs it. Without such a link (the dev server) there is nothing to wait for.
//
// The inline rules go as the full stylesheet comes on: they are a subset of it, save that they
// hold the frame's animations still and leave out its costliest effects, and being later in the
// document they would otherwise win over it for good.
export function fullStylesheet(): Promise<void> {
  const link = document.querySelector<HTMLLinkElement>('link[data-full-sheet]');
  if (!link) return Promise.resolve();
  return new Promise((resolve) => {
    const use = () => {
      link.media = 'all';
      document.querySelector('style[data-shell-sheet]')?.remove();
      resolve();
    };
    if (link.sheet) use();
    else {
      link.addEventListener('load', use, { once: true });
      // A sheet that fails to load must not keep the page from starting; the inline rules then
      // stay, as they are all the styling there is.
      link.addEventListener('error', () => resolve(), { once: true });
    }
  });
}
