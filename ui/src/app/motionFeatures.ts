import { domAnimation } from 'framer-motion';
import { createStore } from 'zustand/vanilla';

type Features = typeof domAnimation;

// The first view animates with the small feature set; the layout features (the gliding nav pill,
// cards that move when the list changes) are fetched when the user reaches for the navigation or
// opens a list that needs them, so the first view does not wait for their code.
export const motionFeatures = createStore<{ features: Features }>(() => ({ features: domAnimation }));

let loading: Promise<void> | undefined;

export function wantLayoutMotion(): Promise<void> {
  loading ??= import('./layoutFeatures').then(
    ({ layoutFeatures }) => motionFeatures.setState({ features: layoutFeatures }),
    () => {
      // A chunk that failed to load is tried again on the next reach.
      loading = undefined;
    },
  );
  return loading;
}
