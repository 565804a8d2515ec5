import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { pathFromHash, RouterContext, type NavigateOptions } from './location';

// Keeps the route in the address fragment, so the host serves one document for every route.
export function HashRouter({ children }: { children: ReactNode }) {
  const [pathname, setPathname] = useState(() => pathFromHash(window.location.hash));

  useEffect(() => {
    const follow = () => setPathname(pathFromHash(window.location.hash));
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);

  const value = useMemo(
    () => ({
      pathname,
      navigate(to: string, options: NavigateOptions = {}) {
        if (options.replace) {
          // replaceState fires no hashchange, so the new path is taken over here.
          window.history.replaceState(window.history.state, '', `#${to}`);
          setPathname(pathFromHash(window.location.hash));
        } else {
          window.location.hash = to;
        }
      },
    }),
    [pathname],
  );
  return <RouterContext.Provider value={value}>{children}</RouterContext.Provider>;
}
