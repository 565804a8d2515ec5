import { HardDrive } from 'lucide-react';

export function CleanupBanner() {
  return (
    <div className="card mb-5 flex items-center gap-3 p-4">
      <HardDrive size={18} className="shrink-0 text-zyne-400" />
      <p className="text-sm text-slate-400">
        These actions remove temporary files. Safe and recommended to run regularly.
      </p>
    </div>
  );
}
