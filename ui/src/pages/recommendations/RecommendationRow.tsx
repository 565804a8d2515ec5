import { m } from 'framer-motion';
import { Check } from 'lucide-react';
import { Spinner } from '../../components/Spinner';
import type { SystemInfo } from '../../lib/types';
import { useAppStore } from '../../store/appStore';
import type { Recommendation } from './buildRecommendations';
import { categoryIcon } from './categoryIcon';
import { impactStyle } from './impactStyles';

interface RecommendationRowProps {
  item: Recommendation;
  facts: SystemInfo | null;
  index: number;
}

export function RecommendationRow({ item, facts, index }: RecommendationRowProps) {
  const { tweak } = item;
  const applied = useAppStore((s) => s.appliedDedada[tweak.id] === true);
  const busy = useAppStore((s) => s.busy[tweak.id] === true);
  const toggleTweak = useAppStore((s) => s.toggleTweak);
  const Icon = categoryIcon(tweak.category);
  const style = impactStyle(item.impact);

  return (
    <m.li
      initial={{ opacity: 0, y: 6 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.3, ease: 'easeOut', delay: index * 0.03 }}
      className={`flex items-center gap-3 rounded-xl border p-3 transition-colors ${
        applied ? 'border-zyne-500/30 bg-zyne-500/[0.04]' : 'border-white/5 bg-white/[0.02]'
      }`}
      data-testid={`rec-${tweak.id}`}
    >
      <div className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg border border-white/10 bg-white/5">
        <Icon size={17} className="text-zyne-300" aria-hidden="true" />
      </div>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-[13.5px] font-semibold text-slate-100">{tweak.name}</span>
          <span className="badge" style={{ color: style.color, backgroundColor: style.background }}>
            {item.impact}
          </span>
        </div>
        <p className="mt-0.5 text-xs text-slate-500">{item.reason(facts)}</p>
      </div>
      {applied ? (
        <span className="flex shrink-0 items-center text-xs font-semibold text-zyne-300">
          <Check size={15} aria-hidden="true" />
          &nbsp;Applied
        </span>
      ) : (
        <button
          type="button"
          className="btn-primary shrink-0 px-3.5 py-1.5 text-xs"
          disabled={busy}
          aria-busy={busy}
          aria-label={busy ? `Applying ${tweak.name}` : `Apply ${tweak.name}`}
          onClick={() => void toggleTweak(tweak)}
        >
          {busy ? <Spinner size={13} /> : 'Apply'}
        </button>
      )}
    </m.li>
  );
}
