import { Play } from 'lucide-react';
import { Spinner } from './Spinner';

interface RunButtonProps {
  label: string;
  busy: boolean;
  onRun(): void;
}

export function RunButton({ label, busy, onRun }: RunButtonProps) {
  return (
    <button
      type="button"
      aria-label={`Run ${label}`}
      disabled={busy}
      aria-busy={busy}
      onClick={onRun}
      className="btn-primary titlebar-no-drag shrink-0 px-4 py-2 text-xs"
    >
      {busy ? <Spinner size={13} /> : <Play size={13} />}
      Run
    </button>
  );
}
