import { Power } from 'lucide-react';
import { Spinner } from '../../components/Spinner';

interface PowerButtonProps {
  on: boolean;
  working: boolean;
  onClick(): void;
}

// The switched-on look is a layer that fades in: a gradient and a large glow cannot be
// transitioned cheaply, opacity can. Its glow pulses when Game Mode comes on, not before.
export function PowerButton({ on, working, onClick }: PowerButtonProps) {
  return (
    <button
      type="button"
      aria-label={on ? 'Turn Game Mode off' : 'Turn Game Mode on'}
      disabled={working}
      aria-busy={working}
      onClick={onClick}
      className="titlebar-no-drag relative mx-auto flex h-32 w-32 items-center justify-center rounded-full border border-white/15 bg-white/5 transition-[border-color,transform] duration-300 hover:border-zyne-500/50 active:scale-[0.97]"
    >
      <span
        className={`absolute -inset-px rounded-full bg-zyne-gradient shadow-glow-lg transition-opacity duration-300 ${
          on ? 'opacity-100' : 'opacity-0'
        }`}
      >
        <span className={`absolute inset-0 rounded-full bg-zyne-500/30 blur-[24px] ${on ? 'animate-pulse-glow' : ''}`} />
      </span>
      {working ? (
        <Spinner size={44} className="relative text-white" />
      ) : (
        <Power size={48} className={`relative transition-colors duration-300 ${on ? 'text-white' : 'text-zyne-300'}`} />
      )}
    </button>
  );
}
