import { appStore } from '../store/appStore';

export function resetStore(applied: Record<string, boolean> = {}): void {
  appStore.setState({ appliedDedada: applied, busy: {}, toast: null });
}
