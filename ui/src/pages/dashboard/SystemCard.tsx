import { MonitorCog } from 'lucide-react';
import { useStore } from 'zustand';
import { InfoRow } from '../../components/InfoRow';
import type { DashboardStore } from './dashboardStore';

interface SystemCardProps {
  store: DashboardStore;
}

export function SystemCard({ store }: SystemCardProps) {
  const facts = useStore(store, (s) => s.facts);
  const ram = facts?.ram_total;
  return (
    <div className="card h-full p-5">
      <h3 className="mb-3 flex items-center font-bold text-white">
        <MonitorCog size={16} className="text-zyne-400" aria-hidden="true" />
        &nbsp;System
      </h3>
      <div className="space-y-0.5 text-sm">
        <InfoRow k="Operating system" v={facts?.os} />
        <InfoRow k="GPU" v={facts?.gpu} />
        <InfoRow k="Processor" v={facts?.cpu} />
        <InfoRow k="Total memory" v={ram === undefined ? undefined : `${ram} GB`} />
      </div>
    </div>
  );
}
