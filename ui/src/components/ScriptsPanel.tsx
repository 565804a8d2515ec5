import { useEffect, useState } from 'react';
import { api } from '../lib/api';
import { errorText } from '../lib/errorText';
import type { TweakScripts } from '../lib/types';
import { ScriptBlock } from './ScriptBlock';
import { Spinner } from './Spinner';
import { UndoChoice } from './UndoChoice';

type Loaded = { scripts: TweakScripts } | { error: string };

// The scripts are compiled into the host and never change while it runs, so each is asked once.
const asked = new Map<string, Promise<TweakScripts>>();

function scriptsOf(tweakId: string): Promise<TweakScripts> {
  let answer = asked.get(tweakId);
  if (!answer) {
    answer = api.tweakScripts(tweakId);
    // A failure is not kept: opening the panel again asks again.
    answer.catch(() => asked.delete(tweakId));
    asked.set(tweakId, answer);
  }
  return answer;
}

const kinds = [
  { key: 'apply', label: 'Apply' },
  { key: 'revert', label: 'Revert' },
  { key: 'check', label: 'Check' },
] as const;

export function ScriptsPanel({ tweakId }: { tweakId: string }) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);

  useEffect(() => {
    let live = true;
    scriptsOf(tweakId).then(
      (scripts) => live && setLoaded({ scripts }),
      (error: unknown) => live && setLoaded({ error: errorText(error) }),
    );
    return () => {
      live = false;
    };
  }, [tweakId]);

  if (!loaded) return <Spinner size={14} className="text-slate-500" />;
  if ('error' in loaded) return <p className="text-xs text-red-400">Failed: {loaded.error}</p>;
  return (
    <div className="flex flex-col gap-2">
      <UndoChoice tweakId={tweakId} />
      {kinds.map(({ key, label }) => (
        <ScriptBlock key={key} label={label} text={loaded.scripts[key]} />
      ))}
    </div>
  );
}
