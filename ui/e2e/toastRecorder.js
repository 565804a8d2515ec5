// Keeps the text of every toast the page shows in window.__toasts, once per toast and in the order
// they appeared, so a test cannot miss one that came and went while the machine was busy. A toast
// that stays while others come and go is still recorded once.
(() => {
  const seen = [];
  window.__toasts = seen;
  const recorded = new WeakSet();
  const record = (toast) => {
    const text = (toast.textContent || '').trim();
    if (!text || recorded.has(toast)) return;
    recorded.add(toast);
    seen.push(text);
  };
  const scan = (node) => {
    if (!(node instanceof Element)) return;
    if (node.matches('[data-toast]')) record(node);
    node.querySelectorAll('[data-toast]').forEach(record);
  };
  // A toast whose text arrives after the toast itself.
  const scanAround = (node) => {
    const toast = (node instanceof Element ? node : node.parentElement)?.closest('[data-toast]');
    if (toast) record(toast);
  };
  const observer = new MutationObserver((mutations) => {
    for (const m of mutations) {
      m.addedNodes.forEach(scan);
      scanAround(m.target);
    }
  });
  const start = () => {
    observer.observe(document.documentElement, { childList: true, subtree: true, characterData: true });
    scan(document.documentElement);
  };
  if (document.documentElement) start();
  else document.addEventListener('readystatechange', start, { once: true });
})();
