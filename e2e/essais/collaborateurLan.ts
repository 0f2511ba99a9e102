// Test support of the collaborator's roads through the built page the LAN
// harness serves: a phone let in by the express invitation, the plots' module
// and its form, and what the server holds and hands over to the owner.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';
import { modulesMetier } from '../../web/foundation/modules/catalogue';
import { messagesSynchro } from '../../web/shell/services/collaborateur/echangesCollaborateur';
import { CODE_EXPRESS, MDP_MOUSSA, PIN_MOUSSA, TABLE_PARCELLES, type HarnaisLan } from './harnaisLan';
import { TAILLES } from './pageApplication';

/** The plots' module, the first of the catalogue. */
export const PARCELLES = modulesMetier[0];

/** A phone's browser profile. */
export const TELEPHONE = { viewport: TAILLES.telephone, isMobile: true, hasTouch: true };

/** What the module says of a write kept in the offline queue. */
export const HORS_LIGNE = messagesSynchro.horsLigne;

/** A plot of the owner's copy at version 1, with every field the form asks for. */
export const parcelleDuPatron = (code: string, nom: string) => ({
  ...PARCELLES.exemples[0],
  id: code,
  code_parcelle: code,
  nom_parcelle: nom,
  op_uuid: `op-${code}`,
  version_enregistrement: 1,
  cree_le: '2026-12-01T08:00:00.000Z',
  modifie_le: '2026-12-01T08:00:00.000Z',
  est_exemple: false,
  est_formation: false,
});

/** The page joins by the express invitation and the owner lets it in. */
export async function rejoindreExpress(page: Page, harnais: HarnaisLan, port: number): Promise<void> {
  await page.goto(`http://127.0.0.1:${port}/rejoindre-equipe?invite=${CODE_EXPRESS}`);
  await page.getByTestId('btn-verifier-invitation-wifi').click();
  await page.getByTestId('bloc-attente-approbation-wifi').waitFor();
  const [demande] = (await harnais.commande({ commande: 'etat' })).demandes as { id: string }[];
  await harnais.commande({ commande: 'decider', demandeId: demande.id, accepter: true });
  await page.getByTestId('banniere-wifi-secondaire').waitFor();
}

/** The page signs Moussa in with his PIN and password, at the server's address. */
export async function connecterMoussa(page: Page, port: number): Promise<void> {
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.getByTestId('onglet-connexion-directe').click();
  await page.getByTestId('wifi-login-identifiant').fill('moussa');
  await page.getByTestId('wifi-login-mdp').fill(MDP_MOUSSA);
  await page.getByTestId('wifi-login-pin').fill(PIN_MOUSSA);
  await page.getByTestId('btn-connexion-collaborateur-wifi').click();
  await page.getByTestId('banniere-wifi-secondaire').waitFor();
}

/** The plot as the server holds it, read with the page's session. */
export async function copieServeur(page: Page, port: number, code: string): Promise<Record<string, unknown> | undefined> {
  const jeton = await page.evaluate(() => sessionStorage.getItem('talmor-wifi-secondary-token'));
  const reponse = await fetch(`http://127.0.0.1:${port}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${jeton}` } });
  const { tables } = (await reponse.json()) as { tables: Record<string, Record<string, unknown>[]> };
  return tables[TABLE_PARCELLES].find((fiche) => fiche.id === code);
}

/** The names of the writes the owner's next sharing cycle pulls. */
export async function nomsTires(harnais: HarnaisLan): Promise<string[]> {
  const { mutations } = await harnais.commande({ commande: 'tirer' });
  return (mutations as { record?: { nom_parcelle?: string } }[]).map((m) => m.record?.nom_parcelle ?? '');
}

export async function ouvrirParcelles(page: Page): Promise<void> {
  await page.getByTestId('barre-navigation-bas').getByRole('button', { name: PARCELLES.nomCourt }).click();
  await page.getByRole('heading', { name: PARCELLES.nom }).waitFor();
}

export const ligneParcelle = (page: Page, code: string) => page.locator('tr', { hasText: code });

export async function ouvrirEdition(page: Page, code: string): Promise<void> {
  await ligneParcelle(page, code).getByRole('button', { name: /^Actions pour/ }).click();
  await page.getByRole('button', { name: "Modifier l'enregistrement" }).click();
  await page.locator('#f-nom_parcelle').waitFor();
}

/** Renames the plot open in the form and saves it; resolves once the module says `messageAttendu`. */
export async function enregistrerNom(page: Page, nom: string, messageAttendu: string): Promise<void> {
  await page.locator('#f-nom_parcelle').fill(nom);
  await page.getByRole('button', { name: 'Mettre à jour', exact: true }).click();
  await expect.poll(() => page.locator('.talmor-alert-info').first().textContent()).toContain(messageAttendu);
}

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
