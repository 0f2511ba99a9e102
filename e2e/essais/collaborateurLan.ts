// Test support of the collaborator's roads through the built page the LAN
// harness serves: a plot created through the module form.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';
import { modulesMetier } from '../../web/foundation/modules/catalogue';

/** The plots' module, the first of the catalogue. */
export const PARCELLES = modulesMetier[0];

/** Fills the plots' form with `nomParcelle` and saves it; resolves once the module says `messageAttendu`, within `attente`. */
export async function creerParcelle(page: Page, nomParcelle: string, messageAttendu: string, attente?: { timeout: number }): Promise<void> {
  await page.getByRole('button', { name: `Ajouter ${PARCELLES.objetCentral}` }).click();
  await page.getByRole('heading', { name: `Enregistrer — ${PARCELLES.objetCentral}` }).waitFor();
  await page.locator('#f-nom_parcelle').fill(nomParcelle);
  await page.locator('#f-superficie_hectares').fill('3');
  await page.locator('#f-densite_pieds').fill('1200');
  await page.locator('#f-cout_mise_en_place').fill('150000');
  await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
  await expect.poll(() => page.locator('.talmor-alert-info').first().textContent(), attente).toContain(messageAttendu);
}
