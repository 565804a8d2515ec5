interface InfoRowProps {
  k: string;
  v: string | number | undefined | null;
}

export function InfoRow({ k, v }: InfoRowProps) {
  const shown = v === undefined || v === null || v === '' ? '…' : String(v);
  return (
    <div className="flex items-center justify-between gap-4 border-b border-white/5 py-1.5">
      <span className="shrink-0 text-slate-500">{k}</span>
      <span className="min-w-0 truncate text-right font-medium text-slate-200" title={shown}>
        {shown}
      </span>
    </div>
  );
}
