import type { LucideIcon } from 'lucide-react';
import type { CSSProperties } from 'react';
import { RING_CIRCUMFERENCE, RING_RADIUS, ringColor, ringOffset } from './ringGeometry';

interface RingGaugeProps {
  icon: LucideIcon;
  label: string;
  pct: number;
  sub?: string;
}

// The ring sweeps in once and glides to each new figure by the browser's own transition
// (`.ring-value`): a figure polled every 1.5 s would otherwise keep a script animating it for
// as long as the dashboard is open.
export function RingGauge({ icon: Icon, label, pct, sub }: RingGaugeProps) {
  const offset = { strokeDashoffset: ringOffset(pct), '--ring-empty': RING_CIRCUMFERENCE } as CSSProperties;
  return (
    <div className="flex flex-col items-center rounded-xl bg-white/[0.03] py-3" data-testid={`gauge-${label}`}>
      <div className="relative h-[68px] w-[68px]">
        <svg viewBox="0 0 64 64" className="h-full w-full -rotate-90" aria-hidden="true">
          <circle cx={32} cy={32} r={RING_RADIUS} fill="none" stroke="rgba(255,255,255,0.07)" strokeWidth={6} />
          <circle
            className="ring-value"
            cx={32}
            cy={32}
            r={RING_RADIUS}
            fill="none"
            stroke={ringColor(pct)}
            strokeWidth={6}
            strokeLinecap="round"
            strokeDasharray={RING_CIRCUMFERENCE}
            style={offset}
          />
        </svg>
        <div className="absolute inset-0 flex items-center justify-center text-sm font-extrabold tabular-nums text-white">
          {pct}%
        </div>
      </div>
      <div className="mt-1.5 flex items-center text-xs font-semibold text-slate-400">
        <Icon size={12} className="text-zyne-400" aria-hidden="true" />
        &nbsp;{label}
      </div>
      {sub ? <div className="text-[10px] text-slate-600">{sub}</div> : null}
    </div>
  );
}
