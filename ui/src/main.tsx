import '@fontsource/inter/400.css';
import '@fontsource/inter/500.css';
import '@fontsource/inter/600.css';
import '@fontsource/inter/700.css';
import '@fontsource/inter/800.css';
import '@fontsource/inter/900.css';
import './styles/index.css';
import { fullStylesheet } from './lib/stylesheet';

// index.html already holds a copy of the frame, and in a build its loader (src/loader.ts) starts
// this module only once that copy is on screen. The app starts once the full stylesheet is in.
void Promise.all([fullStylesheet(), import('./boot')]).then(([, boot]) => boot.startApp());
