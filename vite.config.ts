import { defineConfig } from 'vitest/config';
import { cpSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

// The page and the static files live together in web/public; the page is the
// build's entry and every other file there is copied as it stands.
const racinePublique = resolve(__dirname, 'web/public');
const sortie = resolve(__dirname, process.env.TALMOR_DIST ?? 'dist');

function copierFichiersStatiques() {
  return {
    name: 'talmor-fichiers-statiques',
    apply: 'build' as const,
    closeBundle() {
      for (const nom of readdirSync(racinePublique)) {
        if (nom === 'index.html') continue;
        cpSync(join(racinePublique, nom), join(sortie, nom), { recursive: true });
      }
    },
  };
}

export default defineConfig({
  root: racinePublique,
  publicDir: false,
  base: '/',
  plugins: [copierFichiersStatiques()],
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
