import { readdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { dossierCaptures } from './essais/captures';
import { creerParcelle, PARCELLES, rejoindreExpress, TELEPHONE } from './essais/collaborateurLan';
import { DIST, HarnaisLan, snapshotDeDepart } from './essais/harnaisLan';
import { capturerTaillesEtThemes } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// A collaborator's phone that loses the owner's Wi-Fi, through the real built page
// the real LAN server serves on loopback: the page fetches every screen ahead once
// it has joined, so the module, the offline queue and the dashboard's PDF report
// still work with the server stopped; and a page whose screen files are refused
// says so in French, then loads them on "Réessayer" without a reload.
const CAPTURES = dossierCaptures('hors-ligne');
// Every script of the page but the main one: the screens, the viewer, the PDF engine and its fonts.
const SCRIPT_PRINCIPAL = /\/assets\/index-[^/]*\.js$/;
const scriptsDifferes = () =>
  readdirSync(join(DIST, 'assets')).filter((nom) => nom.endsWith('.js') && !SCRIPT_PRINCIPAL.test(`/assets/${nom}`));

/** One LAN harness with the owner's starting snapshot, and a phone that joins it by the express invitation. */
function telephoneSurHarnais(nom: string) {
  // The stopped server and the refused files make the browser log failed loads on purpose.
  const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
  const etat = { harnais: undefined as unknown as HarnaisLan, page: undefined as unknown as Page };

  beforeAll(async () => {
    etat.harnais = await HarnaisLan.servirDist(nom);
    await etat.harnais.demarrer(await snapshotDeDepart());
    etat.page = await route.nouvellePage(TELEPHONE);
  });

  afterAll(async () => {
    await etat.harnais?.fermer();
  });

  async function rejoindre() {
    const { page, harnais } = etat;
    await rejoindreExpress(page, harnais, harnais.port);
    await expect.poll(() => page.getByTestId('statut-wifi-secondaire').textContent(), { timeout: 10_000 }).toBe('Connecté · Awa Diallo (Opérateur)');
  }

  return { route, etat, rejoindre };
}

const ouvrirParcelles = (page: Page) => page.getByTestId('barre-navigation-bas').getByRole('button', { name: PARCELLES.nomCourt }).click();
const titreParcelles = (page: Page) => page.getByRole('heading', { name: PARCELLES.nom });
async function allerAuTableauDeBord(page: Page) {
  await page.getByTestId('btn-nav-plus').click();
  await page.getByTestId('drawer-plus').getByRole('button', { name: 'Tableau de bord' }).click();
  await page.getByTestId('accueil').waitFor();
}

describe('a phone that has joined keeps working once the owner’s computer is gone', () => {
  const { route, etat, rejoindre } = telephoneSurHarnais('hors-ligne');
  const recus = new Set<string>();

  test('joined, the dashboard fetches every other script in the background', async () => {
    etat.page.on('requestfinished', (requete) => recus.add(new URL(requete.url()).pathname.split('/').pop() ?? ''));
    await rejoindre();
    await etat.page.getByTestId('accueil').waitFor();
    await expect.poll(() => scriptsDifferes().filter((nom) => !recus.has(nom)), { timeout: 15_000 }).toEqual([]);
  });

  test('offline, a module opens and a new record waits in the queue, which says so', async () => {
    const { page, harnais } = etat;
    await harnais.commande({ commande: 'arreter' });
    await ouvrirParcelles(page);
    await titreParcelles(page).waitFor();
    await creerParcelle(page, 'Champ du puits', 'Hors ligne');
    expect(await page.getByTestId('compteur-brouillons-wifi').textContent()).toBe('· 1 opération(s) en attente');
    expect(await page.getByTestId('echec-chargement-ecran').count()).toBe(0);
  });

  test('offline, the dashboard’s report opens and is saved as a PDF', async () => {
    const { page } = etat;
    await allerAuTableauDeBord(page);
    await page.getByTestId('btn-pdf-synthese-accueil').click();
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('apercu-telecharger-pdf').click()]);
    const chemin = join(etat.harnais.dossier, 'synthese.pdf');
    await telechargement.saveAs(chemin);
    expect((await readFile(chemin)).subarray(0, 5).toString('latin1')).toBe('%PDF-');
    await page.keyboard.press('Escape');
    await page.getByTestId('accueil').waitFor();
  });

  test('the owner’s computer back, the queued record reaches it without a reload', async () => {
    const { page, harnais } = etat;
    await page.evaluate(() => ((window as unknown as { sansRechargement: boolean }).sansRechargement = true));
    await harnais.demarrer();
    await page.getByTestId('compteur-brouillons-wifi').waitFor({ state: 'detached', timeout: 20_000 });
    const tirees = await harnais.commande({ commande: 'tirer' });
    expect((tirees.mutations as { record?: { nom_parcelle?: string } }[]).map((m) => m.record?.nom_parcelle)).toEqual(['Champ du puits']);
    expect(await page.evaluate(() => (window as unknown as { sansRechargement?: boolean }).sansRechargement)).toBe(true);
    expect(route.erreurs).toEqual([]);
  });
});

describe('a phone whose screen files are refused while connected', () => {
  const { route, etat, rejoindre } = telephoneSurHarnais('fichiers-refuses');
  let refuser = true;

  const capturer = (nom: string) => capturerTaillesEtThemes(etat.page, CAPTURES, nom);

  test('the report and a module that cannot load say why, inside the frame', async () => {
    const { page } = etat;
    await page.route(
      (url) => url.pathname.endsWith('.js') && !SCRIPT_PRINCIPAL.test(url.pathname),
      (requete) => (refuser ? requete.abort() : requete.continue()),
    );
    await rejoindre();
    await page.getByTestId('btn-pdf-synthese-accueil').click();
    const avis = page.getByTestId('avis-echec-chargement');
    await expect.poll(() => avis.textContent(), { timeout: 10_000 }).toContain("Le document n'a pas pu s'ouvrir : le poste du patron est injoignable.");
    expect(await page.getByTestId('accueil').count()).toBe(1);
    await capturer('avis-document');
    await avis.getByRole('button', { name: 'Fermer' }).click();

    await ouvrirParcelles(page);
    const echec = page.getByTestId('echec-chargement-ecran');
    await expect.poll(() => echec.textContent(), { timeout: 10_000 }).toContain("Cet écran n'a pas pu être chargé : le poste du patron est injoignable.");
    expect(await echec.textContent()).not.toMatch(/valeur inattendue|Failed to fetch/);
    expect(await page.getByTestId('banniere-wifi-secondaire').count()).toBe(1);
    expect(await page.getByTestId('barre-navigation-bas').count()).toBe(1);
    await capturer('echec-ecran');
  });

  test('once the files are allowed, "Réessayer" loads the module and the report opens, without a reload', async () => {
    const { page } = etat;
    await page.evaluate(() => ((window as unknown as { sansRechargement: boolean }).sansRechargement = true));
    refuser = false;
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await titreParcelles(page).waitFor();
    await allerAuTableauDeBord(page);
    await page.getByTestId('btn-pdf-synthese-accueil').click();
    await page.getByTestId('apercu-telecharger-pdf').waitFor();
    expect(await page.evaluate(() => (window as unknown as { sansRechargement?: boolean }).sansRechargement)).toBe(true);
    expect(route.erreurs).toEqual([]);
  });
});

describe('the owner’s computer, whose files come from the program itself', () => {
  const route = routeChromium();

  test('fetches nothing ahead: the deferred scripts wait until they are needed', async () => {
    const page = await route.pageProprietaire({ identifiant: 'Kofi', pin: '246810' });
    const recus: string[] = [];
    page.on('requestfinished', (requete) => recus.push(new URL(requete.url()).pathname));
    await page.waitForTimeout(3_000);
    expect(recus.filter((chemin) => chemin.endsWith('.js'))).toEqual([]);
    expect(route.erreurs).toEqual([]);
  });
});
