// index.html links the full stylesheet as media="print" so that it does not hold the first frame
// back (the frame's own rules are inline). It is switched on once loaded, before the app draws
// anything that needs it. Without such a link (the dev server) there is nothing to wait for.
export function fullStylesheet(): Promise<void> {
  const link = document.querySelector<HTMLLinkElement>('link[data-full-sheet]');
  if (!link) return Promise.resolve();
  return new Promise((resolve) => {
    const use = () => {
      link.media = 'all';
      resolve();
    };
    if (link.sheet) use();
    else {
      link.addEventListener('load', use, { once: true });
      // A sheet that fails to load must not keep the page from starting.
      link.addEventListener('error', use, { once: true });
    }
  });
}
