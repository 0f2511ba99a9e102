// Test support of the collaborator's roads through the built page the LAN
// harness serves: a phone let in by the express invitation, the plots' module
// and its form, what the phone keeps (its queue, its conflicts), what the
// server holds and hands over to the owner, and the owner's copy as the
// owner's computer publishes it.
import type { BrowserContext, Page } from 'playwright-core';
import { expect } from 'vitest';
import { CLE_CONFLITS, CLE_FILE_HORS_LIGNE, CLE_JETON } from '../../web/foundation/lan/etatCollaborateur';
import type { MutationEnFile } from '../../web/foundation/lan/types';
import { modulesMetier } from '../../web/foundation/modules/catalogue';
import type { ConflitSynchronisation } from '../../web/foundation/synchro/fusion';
import { messagesSynchro } from '../../web/shell/services/collaborateur/echangesCollaborateur';
import { CODE_EXPRESS, MDP_MOUSSA, PIN_MOUSSA, snapshotDeDepart, TABLE_PARCELLES, type HarnaisLan } from './harnaisLan';
import { TAILLES } from './pageApplication';
import type { RouteChromium } from './routeChromium';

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

/**
 * Two phones on the owner's computer, both on the plots' list: Awa's let in by the
 * express invitation, Moussa's signed in, on a network of its own that a road may cut.
 */
export async function deuxTelephones(route: RouteChromium, harnais: HarnaisLan): Promise<{ awa: Page; moussa: Page; reseauMoussa: BrowserContext }> {
  const awa = await route.nouvellePage(TELEPHONE);
  await rejoindreExpress(awa, harnais, harnais.port);
  const reseauMoussa = await route.nouveauContexte(TELEPHONE);
  const moussa = await route.nouvellePage(reseauMoussa);
  await connecterMoussa(moussa, harnais.port);
  await ouvrirParcelles(awa);
  await ouvrirParcelles(moussa);
  return { awa, moussa, reseauMoussa };
}

/** The page's session token, as its requests carry it. */
export const jetonTelephone = (page: Page) => page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON);

/** What the server shares, read with the page's session. */
export async function partageServeur(page: Page, port: number): Promise<SnapshotPatron> {
  const reponse = await fetch(`http://127.0.0.1:${port}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${await jetonTelephone(page)}` } });
  return (await reponse.json()) as SnapshotPatron;
}

/** The plot as the server holds it, read with the page's session. */
export async function copieServeur(page: Page, port: number, code: string): Promise<Record<string, unknown> | undefined> {
  const { tables } = await partageServeur(page, port);
  return tables[TABLE_PARCELLES].find((fiche) => fiche.id === code);
}

/** The phone's offline queue, oldest first. */
export const fileDuTelephone = (page: Page) =>
  page.evaluate((cle) => JSON.parse(localStorage.getItem(cle) ?? '[]') as MutationEnFile[], CLE_FILE_HORS_LIGNE);

/** The names of the plots in the phone's offline queue, oldest first. */
export const nomsEnFile = async (page: Page) => (await fileDuTelephone(page)).map((mutation) => mutation.record?.nom_parcelle);

/** The conflicts the phone keeps for the account; null when it keeps none. */
export const conflitsGardes = (page: Page, compteId: string) =>
  page.evaluate((cle) => {
    const texte = localStorage.getItem(cle);
    return texte === null ? null : (JSON.parse(texte) as ConflitSynchronisation[]);
  }, `${CLE_CONFLITS}-${compteId}`);

export const dialogueConflits = (page: Page) => page.getByTestId('modal-conflits-sync');

/** The banner's line that says conflicts wait, with the way back to the dialog. */
export const ligneConflits = (page: Page) => page.getByTestId('ligne-conflits-en-attente');

/** Puts the dialog off with « Reporter »; gives what the banner's line then says. */
export async function reporterConflits(page: Page): Promise<string | null> {
  await dialogueConflits(page).getByRole('button', { name: 'Reporter' }).click();
  await dialogueConflits(page).waitFor({ state: 'detached' });
  return ligneConflits(page).textContent();
}

/** Opens the waiting conflicts again from the banner's line. */
export async function rouvrirConflits(page: Page): Promise<void> {
  await ligneConflits(page).getByRole('button', { name: 'Choisir les versions' }).click();
  await dialogueConflits(page).waitFor();
}

/** The phone saves an edit made from the version before the owner's change: the server answers 409. */
export async function conflitEnLigne(page: Page, patron: CopiePatron, code: string, nom: string): Promise<void> {
  await ouvrirParcelles(page);
  await ouvrirEdition(page, code);
  await patron.changerParcelle(code, `${code} patron`);
  await enregistrerNom(page, nom, messagesSynchro.conflit);
  await dialogueConflits(page).waitFor({ timeout: 20_000 });
  expect(await dialogueConflits(page).textContent()).toContain(`${code} patron`);
}

/** The owner's shareable state, as published to the server. */
export interface SnapshotPatron {
  comptes: Record<string, unknown>[];
  tables: Record<string, Record<string, unknown>[]>;
  tombstones: Record<string, unknown>[];
}

/**
 * The owner's copy, changed as the owner's computer changes it and published to the
 * server as at the end of a sharing cycle: every plot at its latest version.
 */
export class CopiePatron {
  private constructor(private readonly harnais: HarnaisLan, readonly snapshot: SnapshotPatron) {}

  /** The starting state with these plots, each at the owner's version 1, and the server started on it. */
  static async demarrer(harnais: HarnaisLan, parcelles: Record<string, unknown>[]): Promise<CopiePatron> {
    const snapshot = (await snapshotDeDepart()) as SnapshotPatron;
    snapshot.tables[TABLE_PARCELLES] = parcelles;
    await harnais.demarrer(snapshot);
    return new CopiePatron(harnais, snapshot);
  }

  /** The owner renames the plot: its next version, under an operation id of the owner's. */
  changerParcelle(code: string, nom: string) {
    const plots = this.snapshot.tables[TABLE_PARCELLES];
    const ancienne = plots.find((fiche) => fiche.id === code) as Record<string, unknown>;
    const version = Number(ancienne.version_enregistrement) + 1;
    const nouvelle = { ...ancienne, nom_parcelle: nom, op_uuid: `op-${code}-patron-${version}`, version_enregistrement: version };
    this.snapshot.tables[TABLE_PARCELLES] = plots.map((fiche) => (fiche.id === code ? nouvelle : fiche));
    return this.publier();
  }

  /** The owner deletes the plot: its marker takes its place. */
  supprimerParcelle(code: string) {
    this.snapshot.tables[TABLE_PARCELLES] = this.snapshot.tables[TABLE_PARCELLES].filter((fiche) => fiche.id !== code);
    this.snapshot.tombstones.push({ table: TABLE_PARCELLES, id: code, deleted_at: new Date().toISOString(), deleted_by: 'patron' });
    return this.publier();
  }

  /** The owner gives the account another role. */
  changerRole(compteId: string, role: string) {
    this.snapshot.comptes = this.snapshot.comptes.map((compte) => (compte.id === compteId ? { ...compte, role } : compte));
    return this.publier();
  }

  private publier() {
    return this.harnais.commande({ commande: 'snapshot', snapshot: this.snapshot });
  }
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
