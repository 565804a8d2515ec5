export { categories, findCategory } from './categories';
export { dedada } from './dedada';
export { applicableCount, dedadaInCategory, findTweak, tweakCount } from './lookups';
export type { CategoryRecord, TweakRecord } from './types';
