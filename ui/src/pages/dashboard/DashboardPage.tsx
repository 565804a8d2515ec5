import { MonitorCog } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { AccountsNotice } from '../../components/AccountsNotice';
import { PageFrame } from '../../components/PageFrame';
import { QuickstartCard } from '../../components/QuickstartCard';
import { api } from '../../lib/api';
import { useAppStore } from '../../store/appStore';
import { RecommendationsCard } from '../recommendations/RecommendationsCard';
import { ChartCard } from './ChartCard';
import { createDashboardStore, startDashboard } from './dashboardStore';
import { DriftCard } from './DriftCard';
import { appliedCount } from './derive';
import { GaugesCard } from './GaugesCard';
import { HeroCard } from './HeroCard';
import { ProcessCard } from './ProcessCard';
import { Reveal } from './Reveal';
import { StatusCards } from './StatusCards';
import { SystemCard } from './SystemCard';

const ROW = 'grid grid-cols-1 gap-4 lg:grid-cols-3';

// The page itself reads only the facts (once per visit) and the applied count; the live figures
// are read by the cards that show them, so a poll redraws those cards alone.
export function DashboardPage() {
  const [store] = useState(createDashboardStore);
  useEffect(() => startDashboard(store, api), [store]);
  const facts = useStore(store, (s) => s.facts);
  const applied = useAppStore((s) => appliedCount(s.appliedDedada));

  return (
    <PageFrame title="Dashboard" subtitle="Live system health & one-click optimization" icon={MonitorCog}>
      <div className="space-y-4">
        <AccountsNotice />
        <DriftCard />
        <div className={ROW}>
          <Reveal className="lg:col-span-2">
            <HeroCard />
          </Reveal>
          <Reveal delay={0.05}>
            <ProcessCard store={store} />
          </Reveal>
        </div>
        <div className={ROW}>
          <Reveal delay={0.1} className="lg:col-span-2">
            <ChartCard store={store} />
          </Reveal>
          <Reveal delay={0.15}>
            <GaugesCard store={store} />
          </Reveal>
        </div>
        <StatusCards store={store} delay={0.2} />
        <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
          <Reveal delay={0.25}>
            <QuickstartCard appliedCount={applied} />
          </Reveal>
          <Reveal delay={0.3}>
            <SystemCard store={store} />
          </Reveal>
        </div>
      </div>
      <div className="mt-6">
        <RecommendationsCard facts={facts} />
      </div>
    </PageFrame>
  );
}

export default DashboardPage;
