import type { ReactNode } from 'react';
import { Link, type LinkProps } from './Link';
import { isActivePath, useLocation } from './location';

interface NavLinkProps extends Omit<LinkProps, 'className' | 'children'> {
  end?: boolean;
  className?: string | ((state: { isActive: boolean }) => string);
  children?: ReactNode | ((state: { isActive: boolean }) => ReactNode);
}

export function NavLink({ to, end = false, className, children, ...rest }: NavLinkProps) {
  const isActive = isActivePath(to, useLocation().pathname, end);
  const state = { isActive };
  return (
    <Link
      to={to}
      aria-current={isActive ? 'page' : undefined}
      className={typeof className === 'function' ? className(state) : className}
      {...rest}
    >
      {typeof children === 'function' ? children(state) : children}
    </Link>
  );
}
