import type { Profile } from './profile';
import type { DetectedStates } from './types';

// What a profile would change on this PC, from a reading of the system: a tweak counts as already
// as wanted only when Windows is read to hold the wanted state. One that cannot be read
// ("unknown") is run, so that the profile's intent is carried out rather than assumed.
export interface ProfilePlan {
  toApply: string[];
  toRevert: string[];
  asWanted: string[];
}

export function planProfile(profile: Profile, detected: DetectedStates): ProfilePlan {
  const toApply = profile.apply.filter((id) => detected[id] !== 'applied');
  const toRevert = profile.revert.filter((id) => detected[id] !== 'not_applied');
  const asWanted = [
    ...profile.apply.filter((id) => detected[id] === 'applied'),
    ...profile.revert.filter((id) => detected[id] === 'not_applied'),
  ];
  return { toApply, toRevert, asWanted };
}

export const planSize = (plan: ProfilePlan): number => plan.toApply.length + plan.toRevert.length;

// "7 to apply, 2 to revert, 30 already as wanted"
export function planText(plan: ProfilePlan): string {
  return `${plan.toApply.length} to apply, ${plan.toRevert.length} to revert, ${plan.asWanted.length} already as wanted`;
}
