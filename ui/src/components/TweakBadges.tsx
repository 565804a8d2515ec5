import { ShieldAlert } from 'lucide-react';
import type { TweakRecord } from '../catalogue';

export function TweakBadges({ tweak }: { tweak: TweakRecord }) {
  return (
    <>
      {tweak.recommended && <span className="badge bg-zyne-500/15 text-zyne-300">Recommended</span>}
      {tweak.risk === 'medium' && (
        <span className="badge bg-amber-500/15 text-amber-300">
          <ShieldAlert size={10} /> Advanced
        </span>
      )}
    </>
  );
}
