import { defineConfig } from 'vitest/config';
import { resolve } from 'node:path';
import { iconesInterfacePlugin } from './scripts/vite/iconesInterface';
import { pagePrincipalePlugin } from './scripts/vite/pagePrincipale';
import { cibleConstruction } from './scripts/compatibilite/navigateursCibles';

// The page and the static files live together in web/public; the page is the
// build's entry.
const racinePublique = resolve(__dirname, 'web/public');
const sortie = resolve(__dirname, process.env.TALMOR_DIST ?? 'dist');

export default defineConfig({
  root: racinePublique,
  // Everything beside the page is copied as it stands, and the page's links
  // to those files stay as written.
  publicDir: racinePublique,
  // Relative addresses: the page works from the program's own origin and
  // from any path the LAN server serves it under.
  base: './',
  plugins: [pagePrincipalePlugin(), iconesInterfacePlugin()],
  esbuild: { jsx: 'automatic' },
  server: { fs: { allow: [resolve(__dirname, 'web'), resolve(__dirname, 'node_modules')] } },
  build: {
    // A collaborator's phone may be as old as these; scripts/compatibilite checks the result.
    target: cibleConstruction,
    outDir: sortie,
    emptyOutDir: true,
    assetsDir: 'assets',
    // No inline script anywhere: the page's policy admits scripts by hash only.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    // The application holds what a start-up can show; the other screens load on
    // first use, and the PDF engine and its fonts on the first PDF (nothing of
    // them is preloaded at start).
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
  test: {
    root: __dirname,
    include: ['web/**/*.test.{ts,tsx}', 'scripts/**/*.test.ts'],
    environment: 'node',
    setupFiles: ['web/configurationTests.ts'],
  },
});
