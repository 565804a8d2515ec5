import { useMemo, useState, type ReactNode } from 'react';
import { RouterContext } from './location';

interface MemoryRouterProps {
  initialEntries?: string[];
  children: ReactNode;
}

// Holds the route in memory, for rendering a page without an address bar.
export function MemoryRouter({ initialEntries = ['/'], children }: MemoryRouterProps) {
  const [pathname, setPathname] = useState(initialEntries[initialEntries.length - 1] ?? '/');
  const value = useMemo(() => ({ pathname, navigate: (to: string) => setPathname(to) }), [pathname]);
  return <RouterContext.Provider value={value}>{children}</RouterContext.Provider>;
}
