import { Check } from 'lucide-react';
import type { TweakRecord } from '../../catalogue';
import { useAppStore } from '../../store/appStore';

export function GameModeRow({ tweak }: { tweak: TweakRecord }) {
  const applied = useAppStore((s) => s.appliedDedada[tweak.id] === true);
  const look = applied
    ? 'border-zyne-500/30 bg-zyne-500/5 text-slate-200'
    : 'border-white/5 bg-white/[0.02] text-slate-400';
  return (
    <li className={`flex items-center gap-2.5 rounded-lg border px-3 py-2 text-sm ${look}`}>
      <Check size={15} className={`shrink-0 ${applied ? 'text-zyne-400' : 'text-slate-600'}`} />
      <span className="truncate">{tweak.name}</span>
    </li>
  );
}
