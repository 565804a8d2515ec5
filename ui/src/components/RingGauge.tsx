import { m } from 'framer-motion';
import type { LucideIcon } from 'lucide-react';
import { RING_CIRCUMFERENCE, RING_RADIUS, ringColor, ringOffset } from './ringGeometry';

interface RingGaugeProps {
  icon: LucideIcon;
  label: string;
  pct: number;
  sub?: string;
}

export function RingGauge({ icon: Icon, label, pct, sub }: RingGaugeProps) {
  return (
    <div className="flex flex-col items-center rounded-xl bg-white/[0.03] py-3" data-testid={`gauge-${label}`}>
      <div className="relative h-[68px] w-[68px]">
        <svg viewBox="0 0 64 64" className="h-full w-full -rotate-90" aria-hidden="true">
          <circle cx={32} cy={32} r={RING_RADIUS} fill="none" stroke="rgba(255,255,255,0.07)" strokeWidth={6} />
          <m.circle
            cx={32}
            cy={32}
            r={RING_RADIUS}
            fill="none"
            stroke={ringColor(pct)}
            strokeWidth={6}
            strokeLinecap="round"
            strokeDasharray={RING_CIRCUMFERENCE}
            initial={{ strokeDashoffset: RING_CIRCUMFERENCE }}
            animate={{ strokeDashoffset: ringOffset(pct) }}
            transition={{ type: 'spring', stiffness: 90, damping: 18 }}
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
