import { m } from 'framer-motion';
import { useState } from 'react';
import { riskOf } from '../catalogue/risks';
import type { TweakRecord } from '../catalogue';
import { tweakDescription } from '../catalogue/descriptions';
import { useAppStore } from '../store/appStore';
import { DriftMarker } from './DriftMarker';
import { PerUserNote } from './PerUserNote';
import { RiskText } from './RiskText';
import { RunButton } from './RunButton';
import { ScriptsDisclosure } from './ScriptsDisclosure';
import { TweakBadges } from './TweakBadges';
import { TweakSwitch } from './TweakSwitch';
import { useTweakSwitch } from './useTweakSwitch';
import { tweakCardId, tweakRiskId, tweakTitleId } from './tweakIds';

// Reads only this tweak's entries, so a change elsewhere in the store leaves the card alone.
export function TweakCard({ tweak }: { tweak: TweakRecord }) {
  const runAction = useAppStore((s) => s.runAction);
  // The recorded state stands beside the switch in the drift marker.
  const { on: shown, busy, toggle } = useTweakSwitch(tweak);
  const [riskOpen, setRiskOpen] = useState(false);
  const risk = riskOf(tweak.id);
  const ring = shown && !tweak.action ? 'ring-1 ring-zyne-500/40' : '';

  return (
    <m.div
      layout
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      exit={{ opacity: 0 }}
      id={tweakCardId(tweak.id)}
      role="group"
      aria-labelledby={tweakTitleId(tweak.id)}
      // A search lands here; the outline shows where.
      tabIndex={-1}
      className={`card flex items-center gap-4 p-4 ${ring}`}
    >
      <div className="min-w-0 flex-1 pr-2">
        <div className="flex flex-wrap items-center gap-2">
          <h3 id={tweakTitleId(tweak.id)} className="text-sm font-semibold text-slate-100">
            {tweak.name}
          </h3>
          <TweakBadges tweak={tweak} riskOpen={riskOpen} onRisk={() => setRiskOpen((o) => !o)} />
          {!tweak.action && <DriftMarker tweak={tweak} />}
        </div>
        <p className="mt-1 text-[12.5px] leading-snug text-slate-500">{tweakDescription(tweak.id)}</p>
        {risk && riskOpen && (
          <div className="mt-2 rounded-lg border border-white/5 bg-white/[0.03] px-3 py-2">
            <RiskText risk={risk} id={tweakRiskId(tweak.id)} />
          </div>
        )}
        {!tweak.action && <PerUserNote tweakId={tweak.id} />}
        {!tweak.action && <ScriptsDisclosure tweakId={tweak.id} />}
      </div>
      {tweak.action ? (
        <RunButton label={tweak.name} busy={busy} onRun={() => void runAction(tweak)} />
      ) : (
        <TweakSwitch
          label={tweak.name}
          applied={shown}
          busy={busy}
          onToggle={toggle}
        />
      )}
    </m.div>
  );
}
