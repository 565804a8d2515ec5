// index.html keeps the link to the full stylesheet in an inert <template>, so that fetching and
// parsing it does not hold the first frame back (the frame's own rules are inline). The app links
// it when it starts and draws nothing that needs it before it has loaded. Without such a template
// (the dev server) there is nothing to wait for.
//
// The inline rules go once the full stylesheet is in: they are a subset of it, save that they
// hold the frame's animations still and leave out its costliest effects, and being later in the
// document they would otherwise win over it for good.
export function fullStylesheet(): Promise<void> {
  const template = document.querySelector<HTMLTemplateElement>('template[data-full-sheet]');
  const linked = template?.content.querySelector('link');
  if (!template || !linked) return Promise.resolve();
  // Adopted into the document before it goes in, so that the listeners are on the live element.
  const link = document.importNode(linked, true);
  return new Promise((resolve) => {
    link.addEventListener(
      'load',
      () => {
        document.querySelector('style[data-shell-sheet]')?.remove();
        resolve();
      },
      { once: true },
    );
    // A sheet that fails to load must not keep the page from starting; the inline rules then
    // stay, as they are all the styling there is.
    link.addEventListener('error', () => resolve(), { once: true });
    template.replaceWith(link);
  });
}
