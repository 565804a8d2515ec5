import { Power } from 'lucide-react';
import { Spinner } from '../../components/Spinner';

interface PowerButtonProps {
  on: boolean;
  working: boolean;
  onClick(): void;
}

export function PowerButton({ on, working, onClick }: PowerButtonProps) {
  const look = on
    ? 'border-transparent bg-zyne-gradient shadow-glow-lg'
    : 'border-white/15 bg-white/5 hover:border-zyne-500/50';
  return (
    <button
      type="button"
      aria-label={on ? 'Turn Game Mode off' : 'Turn Game Mode on'}
      disabled={working}
      onClick={onClick}
      className={`titlebar-no-drag relative mx-auto flex h-32 w-32 items-center justify-center rounded-full border transition-all duration-300 active:scale-[0.97] ${look}`}
    >
      {on && <span className="absolute inset-0 rounded-full bg-zyne-500/30 blur-[24px] animate-pulse-glow" />}
      {working ? (
        <Spinner size={44} className="relative text-white" />
      ) : (
        <Power size={48} className={`relative ${on ? 'text-white' : 'text-zyne-300'}`} />
      )}
    </button>
  );
}
