import { round } from '../lib/round';
import { CHART_HEIGHT, CHART_WIDTH, sparklinePaths } from './sparklineGeometry';

interface SparklineProps {
  data: readonly number[];
  value: number;
}

const GRID_LINES = [0.25, 0.5, 0.75].map((f) => CHART_HEIGHT * f);

export function Sparkline({ data, value }: SparklineProps) {
  const { line, area, last } = sparklinePaths(data, value);
  return (
    <div className="relative mt-1 h-[130px] w-full">
      <svg
        viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
        preserveAspectRatio="none"
        className="absolute inset-0 h-full w-full"
        aria-hidden="true"
      >
        <defs>
          <linearGradient id="spark" x1="0" y1="0" x2="0" y2="1">
            <stop offset="0%" stopColor="#2a7fe0" stopOpacity={0.45} />
            <stop offset="100%" stopColor="#2a7fe0" stopOpacity={0} />
          </linearGradient>
        </defs>
        {GRID_LINES.map((y) => (
          <line key={y} x1={0} x2={CHART_WIDTH} y1={y} y2={y} stroke="rgba(255,255,255,0.04)" strokeWidth={1} />
        ))}
        <path d={area} fill="url(#spark)" />
        <path
          d={line}
          fill="none"
          stroke="#4da6f0"
          strokeWidth={2.5}
          strokeLinejoin="round"
          strokeLinecap="round"
          vectorEffect="non-scaling-stroke"
        />
      </svg>
      {/* Drawn outside the stretched drawing so the marker stays round and is not cut at the edge. */}
      <div
        className="pointer-events-none absolute h-2.5 w-2.5 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-zyne-500 bg-white"
        style={{ left: `${(last.x / CHART_WIDTH) * 100}%`, top: `${(last.y / CHART_HEIGHT) * 100}%` }}
      />
      <div className="pointer-events-none absolute left-0 top-0 flex items-baseline">
        <span className="text-[30px] font-extrabold leading-none tabular-nums text-white" data-testid="chart-value">
          {round(value)}
        </span>
        <span className="ml-0.5 text-base font-bold text-slate-500">%</span>
      </div>
    </div>
  );
}
