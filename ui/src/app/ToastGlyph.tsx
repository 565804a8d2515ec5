import { CircleCheck, CircleX, TriangleAlert } from 'lucide-react';

const looks = {
  warn: { Icon: TriangleAlert, colour: 'text-amber-400' },
  error: { Icon: CircleX, colour: 'text-red-400' },
  ok: { Icon: CircleCheck, colour: 'text-zyne-400' },
};

function lookOf(kind: string) {
  return kind === 'warn' || kind === 'error' ? looks[kind] : looks.ok;
}

export function ToastGlyph({ kind }: { kind: string }) {
  const { Icon, colour } = lookOf(kind);
  return <Icon size={18} className={`shrink-0 ${colour}`} />;
}
