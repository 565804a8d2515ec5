import { Children, isValidElement, useContext, type ReactElement, type ReactNode } from 'react';
import { matchPath, ParamsContext, RouterContext } from './location';
import type { RouteProps } from './Route';

interface RoutesProps {
  location?: { pathname: string };
  children: ReactNode;
}

// Draws the element of the first Route, in the order written, whose path matches.
export function Routes({ location, children }: RoutesProps) {
  const current = useContext(RouterContext).pathname;
  const pathname = location?.pathname ?? current;
  for (const child of Children.toArray(children)) {
    if (!isValidElement(child)) continue;
    const { path, element } = (child as ReactElement<RouteProps>).props;
    const params = matchPath(path, pathname);
    if (params) return <ParamsContext.Provider value={params}>{element}</ParamsContext.Provider>;
  }
  return null;
}
