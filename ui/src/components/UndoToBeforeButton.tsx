import { Undo2 } from 'lucide-react';
import { Spinner } from './Spinner';

interface UndoToBeforeButtonProps {
  name: string;
  busy: boolean;
  onUndo(): void;
}

// "Undo to before" for one tweak, alike on its card and in the History.
export function UndoToBeforeButton({ name, busy, onUndo }: UndoToBeforeButtonProps) {
  return (
    <button
      type="button"
      className="btn-primary titlebar-no-drag px-3 py-1.5 text-xs"
      disabled={busy}
      aria-label={`Undo ${name} to before`}
      onClick={onUndo}
    >
      {busy ? <Spinner size={13} /> : <Undo2 size={13} aria-hidden="true" />} Undo to before
    </button>
  );
}
