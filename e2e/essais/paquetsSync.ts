// Test support of the sync-package roads: two owners' computers as two browser
// profiles, each with its own store, that share through the team screen's files.
import type { Page } from 'playwright-core';

export const messageEquipe = (page: Page) => page.getByTestId('message-equipe');
export const dialogueConflits = (page: Page) => page.getByTestId('modal-conflits-sync');

export async function ouvrirEquipe(page: Page): Promise<void> {
  await page.getByTestId('nav-equipe').first().click();
  await page.getByTestId('btn-exporter-paquet-sync').waitFor();
}

/** The label opens the file chooser, as a click of the user does. */
export async function importerPaquet(page: Page, chemin: string): Promise<void> {
  const [selecteur] = await Promise.all([page.waitForEvent('filechooser'), page.getByTestId('label-importer-paquet-sync').click()]);
  await selecteur.setFiles(chemin);
}
