import { m } from 'framer-motion';
import { Spinner } from './Spinner';

interface TweakSwitchProps {
  label: string;
  applied: boolean;
  busy: boolean;
  onToggle(): void;
}

const knobSpring = { type: 'spring', stiffness: 600, damping: 32 } as const;

// A switch to assistive technology, named after its tweak. While busy it ignores clicks but keeps
// keyboard focus, which a disabled button would drop.
// The gradient sits on its own layer and fades in, since a gradient background cannot itself
// be transitioned and opacity stays off the layout path.
export function TweakSwitch({ label, applied, busy, onToggle }: TweakSwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-label={label}
      aria-checked={applied}
      aria-disabled={busy}
      aria-busy={busy}
      onClick={busy ? undefined : onToggle}
      className="titlebar-no-drag relative h-7 w-12 shrink-0 rounded-full bg-white/10 aria-disabled:cursor-wait"
    >
      <span
        className={`absolute inset-0 rounded-full bg-zyne-gradient shadow-glow transition-opacity duration-300 ${
          applied ? 'opacity-100' : 'opacity-0'
        }`}
      />
      <m.span
        initial={false}
        animate={{ x: applied ? 24 : 4 }}
        transition={knobSpring}
        className={`absolute left-0 top-1 flex h-5 w-5 items-center justify-center rounded-full shadow ${
          applied ? 'bg-white' : 'bg-slate-300'
        }`}
      >
        {busy && <Spinner size={12} className="text-zyne-600" />}
      </m.span>
    </button>
  );
}
