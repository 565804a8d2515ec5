import { useRef, useState } from 'react';
import { trackFlow } from '../../lib/flowRuns';
import { appStore, useAppStore } from '../../store/appStore';
import { activeCount, gameModeIds, isGameModeOn, switchGameMode } from './gameModeSwitch';

// The ref guards against a second click landing before React has redrawn the disabled button.
export function useGameMode() {
  const active = useAppStore((s) => activeCount(s.appliedDedada));
  const [working, setWorking] = useState(false);
  const running = useRef(false);

  async function toggle() {
    if (running.current) return;
    running.current = true;
    setWorking(true);
    try {
      const title = isGameModeOn(appStore.getState().appliedDedada) ? 'Deactivating…' : 'Activating…';
      await trackFlow('gameMode', title, gameModeIds.length, switchGameMode);
    } finally {
      running.current = false;
      setWorking(false);
    }
  }

  return { active, total: gameModeIds.length, on: active === gameModeIds.length, working, toggle };
}
