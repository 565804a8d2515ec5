import { ShieldCheck } from 'lucide-react';
import { findTweak, type TweakRecord } from '../../catalogue';
import { GameModeRow } from './GameModeRow';
import { gameModeIds } from './gameModeSwitch';

const listed = gameModeIds.map(findTweak).filter((t): t is TweakRecord => t !== undefined);

export function GameModeList({ active, total }: { active: number; total: number }) {
  return (
    <div className="card p-5">
      <div className="mb-3 flex items-center justify-between">
        <h3 className="flex items-center gap-2 font-bold text-white">
          <ShieldCheck size={16} className="text-zyne-400" /> What Game Mode does
        </h3>
        <span className="font-mono text-xs text-zyne-300">
          {active}/{total} active
        </span>
      </div>
      <ul className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        {listed.map((t) => (
          <GameModeRow key={t.id} tweak={t} />
        ))}
      </ul>
    </div>
  );
}
