import { Undo2 } from 'lucide-react';

// The button of a row or a run that undoes it and what came after, described by its heading.
export function UndoFromHereButton({ label, describedBy, disabled, onClick }: {
  label: string;
  describedBy: string;
  disabled: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className="btn-ghost titlebar-no-drag px-3 py-1.5 text-xs"
      disabled={disabled}
      aria-describedby={describedBy}
      onClick={onClick}
    >
      <Undo2 size={13} aria-hidden="true" /> {label}
    </button>
  );
}
