import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { contentSecurityPolicy } from './tooling/contentSecurityPolicy';
import { deferEntry } from './tooling/deferEntry';
import { inlineShellCss } from './tooling/shellCss';

export default defineConfig({
  base: '/',
  // The policy comes last: it hashes the inline code that the other two write.
  plugins: [react(), inlineShellCss(), deferEntry(), contentSecurityPolicy()],
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    // The host serves these files from its own origin; nothing may point elsewhere.
    modulePreload: { polyfill: false },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}', 'tooling/**/*.test.ts'],
    setupFiles: ['src/test/setup.ts'],
    // The machine is shared with other builds; a slow first render must not fail a test.
    testTimeout: 20000,
  },
});
