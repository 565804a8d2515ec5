import type { Impact } from './buildRecommendations';

export interface ImpactStyle {
  color: string;
  background: string;
}

export const impactStyles: Readonly<Record<Impact, ImpactStyle>> = {
  FPS: { color: '#6fb4f7', background: 'rgba(42,127,224,0.15)' },
  Latency: { color: '#67e8f9', background: 'rgba(6,182,212,0.15)' },
  Performance: { color: '#93c5fd', background: 'rgba(59,130,246,0.15)' },
  Background: { color: '#fcd34d', background: 'rgba(245,158,11,0.15)' },
  Input: { color: '#f0abfc', background: 'rgba(217,70,239,0.15)' },
  RAM: { color: '#6ee7b7', background: 'rgba(16,185,129,0.15)' },
  Snappiness: { color: '#7dd3fc', background: 'rgba(14,165,233,0.15)' },
};

export function impactStyle(impact: string): ImpactStyle {
  return Object.prototype.hasOwnProperty.call(impactStyles, impact) ? impactStyles[impact as Impact] : impactStyles.FPS;
}
