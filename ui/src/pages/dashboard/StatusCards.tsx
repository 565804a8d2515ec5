import { Activity, Gamepad2, LifeBuoy } from 'lucide-react';
import { useStore } from 'zustand';
import { StatCard } from '../../components/StatCard';
import { HELP_URL } from '../../lib/links';
import { useAppStore } from '../../store/appStore';
import type { DashboardStore } from './dashboardStore';
import { gameModeActive } from './derive';
import { Reveal } from './Reveal';

interface StatusCardsProps {
  store: DashboardStore;
  delay: number;
}

export function StatusCards({ store, delay }: StatusCardsProps) {
  const gameMode = useAppStore((s) => gameModeActive(s.appliedDedada));
  const uptime = useStore(store, (s) => s.facts?.uptime_hours);

  return (
    <div className="grid grid-cols-1 gap-4 lg:grid-cols-3">
      <Reveal delay={delay} className="h-full">
        <StatCard
          icon={Gamepad2}
          label="Game Mode"
          value={gameMode ? 'Active' : 'Idle'}
          accent={gameMode}
          to="/c/gaming"
          cta="Open"
        />
      </Reveal>
      <Reveal delay={delay + 0.03} className="h-full">
        <StatCard icon={LifeBuoy} label="Need help?" value="ZYNE Discord" to={HELP_URL} external cta="Join" />
      </Reveal>
      <Reveal delay={delay + 0.06} className="h-full">
        <StatCard
          icon={Activity}
          label="Uptime"
          value={uptime === undefined ? '…' : `${uptime}h`}
          sub="since last reboot"
        />
      </Reveal>
    </div>
  );
}
