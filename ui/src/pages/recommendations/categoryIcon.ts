import { Sparkles, type LucideIcon } from 'lucide-react';
import { findCategory } from '../../catalogue';

export function categoryIcon(categoryId: string): LucideIcon {
  return findCategory(categoryId)?.icon ?? Sparkles;
}
