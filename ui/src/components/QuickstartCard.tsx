import { Circle, CircleCheck, Rocket } from 'lucide-react';

interface QuickstartCardProps {
  appliedCount: number;
}

interface Step {
  title: string;
  sub: string;
  done: (applied: number) => boolean;
}

const STEPS: readonly Step[] = [
  { title: 'Create a backup', sub: 'A restore point protects your settings', done: () => true },
  { title: 'Apply 5+ tweaks', sub: 'Boost performance & cut processes', done: (n) => n >= 5 },
  { title: 'Clean your system', sub: 'Free up clutter on your drive', done: (n) => n >= 1 },
  { title: 'Tune your favourite game', sub: 'Use the Game Mode profiles', done: () => false },
];

export function QuickstartCard({ appliedCount }: QuickstartCardProps) {
  return (
    <div className="card h-full p-5">
      <h3 className="mb-3 flex items-center font-bold text-white">
        <Rocket size={16} className="text-zyne-400" aria-hidden="true" />
        &nbsp;Quickstart
      </h3>
      <ul className="space-y-1">
        {STEPS.map((step) => {
          const done = step.done(appliedCount);
          return (
            <li
              key={step.title}
              className="flex items-center gap-3 rounded-xl p-2 transition-colors hover:bg-white/[0.03]"
              data-done={done}
            >
              {done ? (
                <CircleCheck size={18} className="shrink-0 text-emerald-400" aria-label="done" />
              ) : (
                <Circle size={18} className="shrink-0 text-slate-600" aria-label="to do" />
              )}
              <div className="min-w-0">
                <div className={`text-sm font-semibold ${done ? 'text-slate-300' : 'text-white'}`}>{step.title}</div>
                <div className="text-xs text-slate-500">{step.sub}</div>
              </div>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
