import { defineConfig } from 'vitest/config';

// The WebKit road: MiniBrowser driven through WebKitWebDriver, on a display
// (xvfb-run in CI). Kept apart from the Chromium roads, which stay the broad suite.
export default defineConfig({
  test: {
    root: new URL('../..', import.meta.url).pathname,
    include: ['e2e/webkit/**/*.webkit.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
