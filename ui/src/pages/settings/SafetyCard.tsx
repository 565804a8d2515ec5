import { History } from 'lucide-react';
import { useState } from 'react';
import { Spinner } from '../../components/Spinner';
import { createRestorePoint } from './createRestorePoint';

export function SafetyCard() {
  const [creating, setCreating] = useState(false);

  async function create() {
    setCreating(true);
    try {
      await createRestorePoint();
    } finally {
      setCreating(false);
    }
  }

  return (
    <div className="card p-5">
      <h3 className="mb-1 flex items-center gap-2 font-bold text-white">
        <History size={16} className="text-zyne-400" /> Safety
      </h3>
      <p className="mb-4 text-sm text-slate-500">Manually create a Windows restore point before applying tweaks.</p>
      <button type="button" className="btn-ghost titlebar-no-drag" disabled={creating} aria-busy={creating} onClick={() => void create()}>
        {creating ? <Spinner size={16} /> : <History size={16} />}
        Create restore point
      </button>
    </div>
  );
}
