import { Cpu, MemoryStick, Zap } from 'lucide-react';
import { useStore } from 'zustand';
import { RingGauge } from '../../components/RingGauge';
import { applicableCount } from '../../catalogue';
import { round } from '../../lib/round';
import { useAppStore } from '../../store/appStore';
import type { DashboardStore } from './dashboardStore';
import { appliedCount, cpuValue, ramPercent } from './derive';

interface GaugesCardProps {
  store: DashboardStore;
}

export function GaugesCard({ store }: GaugesCardProps) {
  const cpu = useStore(store, (s) => round(cpuValue(s.live, s.facts)));
  const ram = useStore(store, (s) => ramPercent(s.live));
  const ramSub = useStore(store, (s) =>
    s.live?.ram_used !== undefined && s.live.ram_total !== undefined
      ? `${s.live.ram_used}/${s.live.ram_total} GB`
      : '',
  );
  const applied = useAppStore((s) => appliedCount(s.appliedDedada));

  return (
    <div className="card grid h-full grid-cols-2 gap-3 p-5">
      <RingGauge icon={Cpu} label="CPU" pct={cpu} />
      <RingGauge icon={MemoryStick} label="RAM" pct={ram} sub={ramSub} />
      <div className="col-span-2 flex items-center justify-between rounded-xl bg-white/[0.03] px-3 py-2.5">
        <span className="flex items-center text-xs text-slate-400">
          <Zap size={13} className="text-zyne-400" aria-hidden="true" />
          &nbsp;Zazevi applied
        </span>
        <span className="text-sm font-bold tabular-nums text-white" data-testid="applied-count">
          {applied}/{applicableCount()}
        </span>
      </div>
    </div>
  );
}
