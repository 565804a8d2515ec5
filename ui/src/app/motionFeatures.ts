import { domMin } from 'framer-motion';
import { createStore } from 'zustand/vanilla';

type Features = typeof domMin;

// The first view animates with the smallest feature set, which has no gestures (hover, press,
// focus, in view: the page animates none of them); the layout features (the gliding nav pill,
// cards that move when the list changes) are fetched when the user reaches for the navigation or
// opens a list that needs them, so the first view does not wait for their code.
export const motionFeatures = createStore<{ features: Features }>(() => ({ features: domMin }));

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
