import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { deferEntry } from './tooling/deferEntry';
import { inlineShellCss } from './tooling/shellCss';

export default defineConfig({
  base: '/',
  plugins: [react(), inlineShellCss(), deferEntry()],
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
