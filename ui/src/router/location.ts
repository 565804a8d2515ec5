import { createContext, useContext } from 'react';

export interface NavigateOptions {
  replace?: boolean;
}

export interface RouterValue {
  pathname: string;
  navigate(to: string, options?: NavigateOptions): void;
}

export const RouterContext = createContext<RouterValue>({ pathname: '/', navigate: () => undefined });
export const ParamsContext = createContext<Record<string, string>>({});

export function useLocation(): { pathname: string } {
  return { pathname: useContext(RouterContext).pathname };
}

export function useNavigate(): RouterValue['navigate'] {
  return useContext(RouterContext).navigate;
}

export function useParams(): Record<string, string | undefined> {
  return useContext(ParamsContext);
}

// The route in the address fragment: "#/c/network" gives "/c/network"; no fragment gives "/".
export function pathFromHash(hash: string): string {
  const path = hash.replace(/^#/, '');
  return path.startsWith('/') ? path : '/';
}

// Matches a pattern such as "/c/:category" segment by segment; "*" matches every path.
export function matchPath(pattern: string, pathname: string): Record<string, string> | null {
  if (pattern === '*') return {};
  const want = pattern.split('/').filter(Boolean);
  const have = pathname.split('/').filter(Boolean);
  if (want.length !== have.length) return null;
  const params: Record<string, string> = {};
  for (const [i, part] of want.entries()) {
    if (part.startsWith(':')) params[part.slice(1)] = decodeURIComponent(have[i]);
    else if (part !== have[i]) return null;
  }
  return params;
}

// Active on the target itself and below it; with `end`, on the target alone.
export function isActivePath(to: string, pathname: string, end: boolean): boolean {
  if (pathname === to) return true;
  return !end && pathname.startsWith(to.endsWith('/') ? to : `${to}/`);
}
