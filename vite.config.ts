import { defineConfig } from 'vitest/config';
import { resolve } from 'node:path';

// The page and the static files live together in web/public; the page is the
// build's entry.
const racinePublique = resolve(__dirname, 'web/public');
const sortie = resolve(__dirname, process.env.TALMOR_DIST ?? 'dist');

export default defineConfig({
  root: racinePublique,
  // Everything beside the page is copied as it stands, and the page's links
  // to those files stay as written.
  publicDir: racinePublique,
  base: '/',
  esbuild: { jsx: 'automatic' },
  server: { fs: { allow: [resolve(__dirname, 'web'), resolve(__dirname, 'node_modules')] } },
  build: {
    outDir: sortie,
    emptyOutDir: true,
    assetsDir: 'assets',
    // No inline script anywhere: the page's policy admits scripts by hash only.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
        // Exactly three scripts: the application, the PDF engine and its fonts;
        // the CommonJS helpers they share travel with the engine.
        manualChunks(id: string) {
          if (id.includes('commonjsHelpers') || id.includes('pdfmake/build/pdfmake')) return 'pdfmake';
          return undefined;
        },
      },
    },
  },
  test: {
    root: __dirname,
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'node',
  },
});
