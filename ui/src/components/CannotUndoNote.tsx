import { PackageX } from 'lucide-react';

// What the program cannot bring back (removed app packages), and what the user can do instead.
export function cannotUndoText(items: readonly string[], note: string): string {
  return `Cannot be undone: ${items.join(', ')}. ${note}`;
}

export function CannotUndoNote({ items, note, className }: { items: readonly string[]; note: string; className: string }) {
  return (
    <p className={`flex items-start gap-2 text-xs text-amber-200 ${className}`}>
      <PackageX size={14} className="mt-0.5 shrink-0" aria-hidden="true" />
      <span>{cannotUndoText(items, note)}</span>
    </p>
  );
}
