import type { TweakRecord } from '../catalogue';
import { tweakDescription } from '../catalogue/descriptions';
import { riskLabel, riskOf } from '../catalogue/risks';
import { DriftMarker } from './DriftMarker';
import { tweakCardId, tweakTitleId } from './tweakIds';
import { TweakSwitch } from './TweakSwitch';
import { useTweakSwitch } from './useTweakSwitch';

// One line of the compact list: name, risk, drift and the switch; the card holds the rest.
export function TweakRow({ tweak }: { tweak: TweakRecord }) {
  const { on, busy, toggle } = useTweakSwitch(tweak);
  const risk = riskOf(tweak.id);
  return (
    <li
      id={tweakCardId(tweak.id)}
      tabIndex={-1}
      aria-labelledby={tweakTitleId(tweak.id)}
      className="flex min-h-[40px] items-center gap-3 border-b border-white/5 px-3 py-1.5 last:border-b-0"
    >
      <span id={tweakTitleId(tweak.id)} className="min-w-0 flex-1 truncate text-sm font-medium text-slate-100" title={tweakDescription(tweak.id)}>
        {tweak.name}
      </span>
      <DriftMarker tweak={tweak} />
      {risk && <span className="w-20 shrink-0 text-xs text-slate-400">{riskLabel[risk.level]}</span>}
      <TweakSwitch label={tweak.name} applied={on} busy={busy} onToggle={toggle} />
    </li>
  );
}
