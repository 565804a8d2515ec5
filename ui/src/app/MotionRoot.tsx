import { LazyMotion } from 'framer-motion';
import type { ReactNode } from 'react';
import { useStore } from 'zustand';
import { motionFeatures } from './motionFeatures';

export function MotionRoot({ children }: { children: ReactNode }) {
  const features = useStore(motionFeatures, (s) => s.features);
  return <LazyMotion features={features}>{children}</LazyMotion>;
}
