import '@fontsource/inter/400.css';
import '@fontsource/inter/500.css';
import '@fontsource/inter/600.css';
import '@fontsource/inter/700.css';
import '@fontsource/inter/800.css';
import '@fontsource/inter/900.css';
import './styles/index.css';
import { afterFirstPaint } from './lib/afterFirstPaint';
import { fullStylesheet } from './lib/stylesheet';

// index.html already holds a copy of the frame. The app's code is fetched only once that copy is on
// screen: loading it first would hold the first frame back by its download, parse and evaluation.
// It starts once the full stylesheet is in as well.
afterFirstPaint(() => {
  void Promise.all([fullStylesheet(), import('./boot')]).then(([, boot]) => boot.startApp());
});
