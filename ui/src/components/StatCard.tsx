import { ArrowRight, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Link } from '../router';

interface StatCardProps {
  icon: LucideIcon;
  label: string;
  value: string;
  sub?: string;
  accent?: boolean;
  to?: string;
  external?: boolean;
  cta?: string;
}

const FRAME = 'card group flex h-full items-center justify-between gap-3 p-4 transition-colors hover:border-zyne-500/30';

export function StatCard({ icon: Icon, label, value, sub, accent = false, to, external = false, cta }: StatCardProps) {
  const body: ReactNode = (
    <>
      <div className="flex min-w-0 items-center gap-3">
        <div
          className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-xl ${
            accent ? 'bg-emerald-500/15 text-emerald-400' : 'bg-zyne-500/15 text-zyne-300'
          }`}
        >
          <Icon size={18} aria-hidden="true" />
        </div>
        <div className="min-w-0">
          <div className="text-[11px] font-semibold text-slate-500">{label}</div>
          <div className="truncate text-sm font-bold text-white">{value}</div>
          {sub ? <div className="text-[10px] text-slate-600">{sub}</div> : null}
        </div>
      </div>
      {cta ? (
        <span className="flex shrink-0 items-center text-xs font-semibold text-zyne-300 opacity-70 transition-opacity group-hover:opacity-100">
          {cta}&nbsp;
          <ArrowRight size={13} aria-hidden="true" />
        </span>
      ) : null}
    </>
  );

  if (to === undefined) return <div className={FRAME}>{body}</div>;
  // The host catches target="_blank" clicks and hands the address to the default browser.
  return external ? (
    <a href={to} target="_blank" rel="noreferrer" className={FRAME}>
      {body}
    </a>
  ) : (
    <Link to={to} className={FRAME}>
      {body}
    </Link>
  );
}
