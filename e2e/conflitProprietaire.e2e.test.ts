import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { ecrireTable, lireTable } from './essais/basePage';
import { dossierCaptures } from './essais/captures';
import { creerParcelle } from './essais/collaborateurLan';
import { capturerTaillesEtThemes, TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The owner's form meets a version stored while it was open, on the built page in
// Chromium. A collaborator's version is put into the page's store here as the
// sharing cycle stores it. Put off by "Reporter" or the browser's Back, the typed
// value waits in the store and comes back after a reload, and after the lock in a
// new window; a version whose number alone was raised is no conflict; and a version
// stored while the dialog is open is shown before anything is written over it.
const PARCELLES = modulesMetier[0];
const PIN = '246810';
const ATTENTE = { timeout: 15_000 };
const CAPTURES = dossierCaptures('conflit-proprietaire');
const SURFACE = PARCELLES.champs.find((champ) => champ.cle === 'superficie_hectares')?.libelle ?? '';

const route = routeChromium();
let page: Page;

const dialogue = (ecran = page) => ecran.getByTestId('modal-conflits-sync');
const ligne = (ecran = page) => ecran.getByTestId('ligne-conflits-en-attente');
const message = () => page.locator('.talmor-alert-info').first().textContent();
const fiche = async (nom: string) => (await lireTable(page, PARCELLES.table)).find((f) => f.nom_parcelle === nom) as Record<string, unknown>;
const conflitsGardes = async () => (await lireTable(page, 'meta')).find((l) => l.cle === 'conflits_en_attente')?.valeur;
/** The field's row of the comparison: its label, the local value, the distant value. */
const rangee = (libelle: string, ecran = page) => dialogue(ecran).locator('tr', { hasText: libelle }).locator('td').allTextContents();

/** Another writer's version of the plot over the stored one, as the sharing cycle writes it. */
async function versionStockee(nom: string, auteur: string, champs: Record<string, unknown> = {}) {
  const stockee = await fiche(nom);
  const nouvelle = { ...stockee, ...champs, op_uuid: `op-${auteur}-${String(stockee.version_enregistrement)}`, version_enregistrement: Number(stockee.version_enregistrement) + 1 };
  await ecrireTable(page, PARCELLES.table, [nouvelle]);
  return nouvelle;
}

async function ouvrirFormulaire(nom: string) {
  await page.getByTestId(`nav-${PARCELLES.id}`).first().click();
  await page.locator('tr', { hasText: nom }).getByRole('button', { name: /Modifier/ }).click();
  await page.getByRole('heading', { name: `Modifier — ${PARCELLES.objetCentral}` }).waitFor(ATTENTE);
}

/** The owner types a surface of 9 while Awa's version is stored: "Mettre à jour" opens the dialog. */
async function conflitDuFormulaire(nom: string) {
  await nouvelleParcelle(nom);
  await ouvrirFormulaire(nom);
  await page.locator('#f-superficie_hectares').fill('9');
  const sienne = await versionStockee(nom, 'awa', { observations: 'Sol drainé par Awa' });
  await page.getByRole('button', { name: 'Mettre à jour', exact: true }).click();
  await dialogue().waitFor(ATTENTE);
  expect(await rangee(SURFACE)).toEqual([SURFACE, '9', '3']);
  return sienne;
}

beforeAll(async () => {
  page = await route.pageProprietaire({ identifiant: 'koffi', pin: PIN }, { viewport: TAILLES.bureau });
});

/** A plot of 3 ha saved through the form, for the test's own use. */
async function nouvelleParcelle(nom: string) {
  await page.getByTestId(`nav-${PARCELLES.id}`).first().click();
  await creerParcelle(page, nom, 'Enregistrement créé avec succès.', ATTENTE);
}

describe('the owner’s form conflict put off', () => {
  test.each([
    ['« Reporter »', 'Bas-fond A', () => dialogue().getByRole('button', { name: 'Reporter' }).click()],
    ['the browser’s Back', 'Bas-fond B', () => page.goBack()],
  ])('by %s, comes back after a reload with the typed value, and « Garder ma version locale » stores it', async (_cas, nom, reporter) => {
    const sienne = await conflitDuFormulaire(nom);
    expect(await message()).toContain('Conflit détecté : choisissez la version dans la fenêtre de résolution.');
    await reporter();
    await dialogue().waitFor({ state: 'detached' });
    expect(await ligne().textContent()).toBe('1 conflit de synchronisation en attente de votre choixChoisir les versions');
    expect(await conflitsGardes()).toMatchObject([{ table: PARCELLES.table, local: { superficie_hectares: 9 }, distant: { op_uuid: sienne.op_uuid } }]);
    // Nothing written before the choice.
    expect(await fiche(nom)).toEqual(sienne);
    if (nom === 'Bas-fond A') await capturerTaillesEtThemes(page, CAPTURES, 'conflit-reporte-proprietaire');

    await page.reload();
    await dialogue().waitFor(ATTENTE);
    expect(await rangee(SURFACE)).toEqual([SURFACE, '9', '3']);
    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    expect(await fiche(nom)).toMatchObject({ superficie_hectares: 9, version_enregistrement: Number(sienne.version_enregistrement) + 1 });
    expect(await conflitsGardes()).toBeUndefined();
    expect(await ligne().count()).toBe(0);
  });

  test('comes back at the next start in a new window, only after the PIN', async () => {
    const nom = 'Colline C';
    const sienne = await conflitDuFormulaire(nom);
    await dialogue().getByRole('button', { name: 'Reporter' }).click();

    // A new window has a session of its own: the page starts on the lock.
    const fenetre = await page.context().newPage();
    await fenetre.goto(route.url);
    await fenetre.getByTestId('ecran-connexion').waitFor(ATTENTE);
    expect(await dialogue(fenetre).count()).toBe(0);
    await fenetre.getByTestId('login-pin').fill(PIN);
    await fenetre.getByTestId('bouton-deverrouiller').click();
    await dialogue(fenetre).waitFor(ATTENTE);
    expect(await rangee(SURFACE, fenetre)).toEqual([SURFACE, '9', '3']);
    await dialogue(fenetre).getByTestId('conflit-prendre-distant').click();
    await dialogue(fenetre).waitFor({ state: 'detached', ...ATTENTE });
    await fenetre.close();

    expect(await fiche(nom)).toEqual(sienne);
    expect(await conflitsGardes()).toBeUndefined();
    await page.reload();
    await page.getByTestId('accueil').waitFor(ATTENTE);
    expect(await ligne().count()).toBe(0);
  });
});

describe('the owner’s own content', () => {
  test('a version whose number alone was raised since the form opened saves as usual', async () => {
    const nom = 'Plateau D';
    await nouvelleParcelle(nom);
    await ouvrirFormulaire(nom);
    await page.locator('#f-superficie_hectares').fill('4');
    await page.getByRole('button', { name: 'Mettre à jour', exact: true }).click();
    await expect.poll(message).toContain('Modifications enregistrées.');

    await ouvrirFormulaire(nom);
    // The sharing cycle set a collaborator's write aside and raised the kept version above it.
    const enregistree = await fiche(nom);
    const relevee = { ...enregistree, version_enregistrement: Number(enregistree.version_enregistrement) + 1 };
    await ecrireTable(page, PARCELLES.table, [relevee]);
    await page.locator('#f-superficie_hectares').fill('5');
    await page.getByRole('button', { name: 'Mettre à jour', exact: true }).click();
    await expect.poll(message).toContain('Modifications enregistrées.');
    expect(await dialogue().count()).toBe(0);
    expect(await fiche(nom)).toMatchObject({ superficie_hectares: 5, version_enregistrement: relevee.version_enregistrement + 1 });
  });

  test('a version stored while the dialog is open is shown in place of the distant one before anything is written', async () => {
    const nom = 'Verger E';
    await conflitDuFormulaire(nom);
    const moussa = await versionStockee(nom, 'moussa', { observations: 'Clôture posée par Moussa' });
    await dialogue().getByTestId('conflit-garder-local').click();
    await expect.poll(() => dialogue().textContent(), ATTENTE).toContain('Clôture posée par Moussa');
    expect(await dialogue().textContent()).toContain(`Version distante / Maître (v${moussa.version_enregistrement})`);
    expect(await fiche(nom)).toEqual(moussa);

    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    expect(await fiche(nom)).toMatchObject({ superficie_hectares: 9, version_enregistrement: moussa.version_enregistrement + 1 });
  });
});

test('leaves no error in the console', () => {
  expect(route.erreurs).toEqual([]);
});
