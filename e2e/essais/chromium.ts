import { chromium, type Browser } from 'playwright-core';

// Debian's Chromium, headless, with everything that would reach the network
// switched off. Playwright gives each launch a fresh profile of its own.
export const DRAPEAUX_CHROMIUM = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export function lancerChromium(drapeauxEnPlus: string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [...DRAPEAUX_CHROMIUM, ...drapeauxEnPlus],
  });
}
