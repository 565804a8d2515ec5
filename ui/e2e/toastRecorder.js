// Keeps every toast text the page shows in window.__toasts, so a test cannot miss one that came
// and went while the machine was busy.
(() => {
  const seen = [];
  window.__toasts = seen;
  const record = (node) => {
    if (!(node instanceof Element)) return;
    const toasts = node.matches('[data-toast]') ? [node] : node.querySelectorAll('[data-toast]');
    for (const toast of toasts) {
      const text = (toast.textContent || '').trim();
      if (text && seen[seen.length - 1] !== text) seen.push(text);
    }
  };
  const observer = new MutationObserver((mutations) => {
    for (const m of mutations) {
      m.addedNodes.forEach(record);
      if (m.type === 'characterData' || m.type === 'childList') record(m.target.parentElement || m.target);
    }
  });
  const start = () => observer.observe(document.documentElement, { childList: true, subtree: true, characterData: true });
  if (document.documentElement) start();
  else document.addEventListener('readystatechange', start, { once: true });
})();
