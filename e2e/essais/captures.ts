// Where a road writes its screenshots and the PDFs it reads back: the folder
// TALMOR_CAPTURES names, for a person to look at; otherwise a folder of this
// run's own, removed when the file's tests end, so that two checkouts testing
// at once never read each other's files.
import { mkdirSync, mkdtempSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll } from 'vitest';

/** Called once at the top of a test file. */
export function dossierCaptures(nom: string): string {
  const choisi = process.env.TALMOR_CAPTURES;
  if (choisi) {
    mkdirSync(choisi, { recursive: true });
    return choisi;
  }
  const dossier = mkdtempSync(join(tmpdir(), `talmor-captures-${nom}-`));
  afterAll(() => rm(dossier, { recursive: true, force: true }));
  return dossier;
}
