import { Activity, TrendingDown } from 'lucide-react';
import { useStore } from 'zustand';
import type { DashboardStore } from './dashboardStore';
import { processBarPercent, processCount, trimmedCount } from './derive';

interface ProcessCardProps {
  store: DashboardStore;
}

export function ProcessCard({ store }: ProcessCardProps) {
  const count = useStore(store, (s) => processCount(s.live, s.facts));
  const trimmed = useStore(store, (s) => trimmedCount(s.baseline, processCount(s.live, s.facts)));

  return (
    <div className="card flex h-full flex-col p-5">
      <div className="flex items-center text-xs font-semibold text-slate-500">
        <Activity size={14} className="text-zyne-400" aria-hidden="true" />
        &nbsp;Active processes
      </div>
      <div className="mt-2 flex items-baseline gap-2">
        <span className="text-4xl font-extrabold tabular-nums text-white" data-testid="process-count">
          {count === 0 ? '…' : count}
        </span>
        {trimmed > 0 ? (
          <span className="flex items-center text-sm font-bold text-emerald-400">
            <TrendingDown size={15} aria-hidden="true" />
            &nbsp;−{trimmed}
          </span>
        ) : null}
      </div>
      <div className="mt-1 text-[11px] text-slate-600">
        {trimmed > 0 ? `${trimmed} trimmed since launch` : 'Fewer processes = more headroom'}
      </div>
      <div className="mt-auto pt-3">
        <div className="h-1.5 overflow-hidden rounded-full bg-white/5">
          {/* Scaled, not resized, so that its moves never trigger layout; moved by the browser's
              own transition (`.bar-value`) rather than by a script after every poll. */}
          <div
            className="bar-value h-full w-full origin-left rounded-full bg-zyne-gradient"
            style={{ transform: `scaleX(${processBarPercent(count) / 100})` }}
          />
        </div>
      </div>
    </div>
  );
}
