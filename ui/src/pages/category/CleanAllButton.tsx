import { Trash2 } from 'lucide-react';
import { useState } from 'react';
import { Spinner } from '../../components/Spinner';
import { cleanAll } from './cleanAll';

export function CleanAllButton() {
  const [cleaning, setCleaning] = useState(false);

  async function run() {
    setCleaning(true);
    try {
      await cleanAll();
    } finally {
      setCleaning(false);
    }
  }

  return (
    <button type="button" className="btn-primary titlebar-no-drag" disabled={cleaning} aria-busy={cleaning} onClick={() => void run()}>
      {cleaning ? <Spinner size={16} /> : <Trash2 size={16} />}
      Clean all
    </button>
  );
}
