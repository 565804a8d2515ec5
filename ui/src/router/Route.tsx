import type { ReactNode } from 'react';

export interface RouteProps {
  path: string;
  element: ReactNode;
}

// A row of the table that Routes reads; it draws nothing itself.
export function Route(_props: RouteProps): null {
  return null;
}
