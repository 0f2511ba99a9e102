import { chromium, type Browser } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Debian's Chromium, headless, with everything that would reach the network
// switched off; each launch gets a fresh profile that is removed on close.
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

export async function lancerChromium(drapeauxEnPlus: string[] = []): Promise<Browser> {
  const profil = mkdtempSync(join(tmpdir(), 'talmor-chromium-'));
  const navigateur = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [...DRAPEAUX_CHROMIUM, `--user-data-dir=${profil}`, ...drapeauxEnPlus],
  });
  navigateur.on('disconnected', () => rmSync(profil, { recursive: true, force: true }));
  return navigateur;
}
