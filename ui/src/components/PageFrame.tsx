import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

interface PageFrameProps {
  title: string;
  subtitle?: string;
  icon?: LucideIcon;
  actions?: ReactNode;
  children?: ReactNode;
}

export function PageFrame({ title, subtitle, icon: Icon, actions, children }: PageFrameProps) {
  return (
    <div className="mx-auto max-w-5xl p-7">
      <header className="mb-6 flex items-start gap-4">
        {Icon && (
          <div className="flex h-11 w-11 shrink-0 items-center justify-center rounded-2xl bg-zyne-gradient shadow-glow">
            <Icon size={22} className="text-white" />
          </div>
        )}
        <div className="min-w-0 flex-1">
          <h1 className="text-2xl font-extrabold tracking-tight text-white">{title}</h1>
          {subtitle && <p className="mt-0.5 text-sm text-slate-500">{subtitle}</p>}
        </div>
        {actions && <div className="shrink-0">{actions}</div>}
      </header>
      {children}
    </div>
  );
}
