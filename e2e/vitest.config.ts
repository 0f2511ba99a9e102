import { defineConfig } from 'vitest/config';

// End-to-end tests drive Debian's Chromium and the real native programs; they
// run one file at a time, each road's browser and servers having the machine to
// themselves (every server they start listens on a port the system picks).
export default defineConfig({
  test: {
    root: new URL('..', import.meta.url).pathname,
    include: ['e2e/**/*.e2e.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
