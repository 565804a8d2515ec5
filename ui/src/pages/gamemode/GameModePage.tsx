import { Gamepad2 } from 'lucide-react';
import { PageFrame } from '../../components/PageFrame';
import { GameModeHero } from './GameModeHero';
import { GameModeList } from './GameModeList';
import { useGameMode } from './useGameMode';

export function GameModePage() {
  const { active, total, on, working, toggle } = useGameMode();
  return (
    <PageFrame title="ZYNE Game Mode" subtitle="One-click gaming boost" icon={Gamepad2}>
      <GameModeHero on={on} working={working} total={total} onToggle={() => void toggle()} />
      <GameModeList active={active} total={total} />
    </PageFrame>
  );
}

export default GameModePage;
