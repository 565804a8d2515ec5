import type { LucideIcon } from 'lucide-react';

export interface CategoryRecord {
  id: string;
  name: string;
  icon: LucideIcon;
  desc: string;
}

export interface TweakRecord {
  id: string;
  category: string;
  name: string;
  risk: 'safe' | 'medium';
  recommended?: boolean;
  action?: boolean;
}
