import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import type { DescripteurModule } from '../web/foundation/modules/types';
import { texteCsvModule } from '../web/modules/csv/formatCsv';
import { panneMagasinApres } from '../web/modules/essais/fichesModules';
import { lireTable } from './essais/basePage';
import { TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The CSV round trip on the built page, as an owner does it: each module's sample records
// exported through the screen (the plain browser downloads the file), the module emptied,
// the file imported back through the screen, and the same field values found in the store.
const PIN = '246812';
// Screenshots go where TALMOR_CAPTURES says, to be looked at; none otherwise.
const captures = process.env.TALMOR_CAPTURES;

const route = routeChromium();
let page: Page;
let dossier: string;

const lignes = () => page.locator('.talmor-table tbody tr[data-ligne]');
const banniere = () => page.locator('.talmor-module .talmor-alert-info');

/** A tools item as a user reaches it: inline on a desktop, behind " Outils" on a phone. */
async function outil(nom: string) {
  const element = page.locator('.talmor-mod-tools-drawer').getByRole('button', { name: nom, exact: true });
  if (!(await element.isVisible())) await page.getByRole('button', { name: /Outils/ }).click();
  return element;
}

/** Each record's field values, absent values read as the empty text, in a stable order. */
function valeursChamps(module: DescripteurModule, fiches: readonly Record<string, unknown>[]): Record<string, unknown>[] {
  return fiches
    .map((fiche) => Object.fromEntries(module.champs.map((champ) => [champ.cle, fiche[champ.cle] ?? ''])))
    .sort((a, b) => JSON.stringify(a).localeCompare(JSON.stringify(b)));
}

async function ouvrirModule(module: DescripteurModule) {
  await page.getByTestId(`nav-${module.id}`).first().click();
  await page.getByRole('heading', { name: module.nom, exact: true }).waitFor();
}

async function exporterCsv(module: DescripteurModule): Promise<string> {
  const bouton = await outil('CSV');
  const [telechargement] = await Promise.all([page.waitForEvent('download'), bouton.click()]);
  expect(telechargement.suggestedFilename()).toMatch(new RegExp(`^${module.id}-\\d{2}-\\d{2}-\\d{4}\\.csv$`));
  const chemin = join(dossier, telechargement.suggestedFilename());
  await telechargement.saveAs(chemin);
  return chemin;
}

async function viderModule(module: DescripteurModule, nombre: number) {
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).check();
  await page.getByRole('button', { name: `Supprimer (${nombre})` }).click();
  await page.getByRole('dialog', { name: 'Confirmer la suppression' }).getByRole('button', { name: 'Confirmer la suppression' }).click();
  await page.getByText(`Aucun élément enregistré dans ${module.nom}.`).waitFor();
  expect(await lireTable(page, module.table)).toEqual([]);
}

/** Picks the file in the " Importer CSV" item, as the file chooser would; the list then shows `total` rows. */
async function importerCsv(chemin: string, nombre: number, total = nombre) {
  const bouton = await outil('Importer CSV');
  const [selecteur] = await Promise.all([page.waitForEvent('filechooser'), bouton.click()]);
  await selecteur.setFiles(chemin);
  await expect.poll(() => banniere().textContent()).toContain(`${nombre} ligne(s) importée(s) depuis le fichier CSV.`);
  await expect.poll(() => lignes().count()).toBe(total);
}

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'talmor-csv-e2e-'));
  page = await route.pageProprietaire({ identifiant: 'Awa', pin: PIN }, { viewport: TAILLES.bureau, acceptDownloads: true });
  await page.getByTestId('charger-exemples-accueil').click();
  await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
});

afterAll(async () => {
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

describe('CSV export then import through the module screen', () => {
  test.each(modulesMetier.map((module) => [module.id, module] as const))(
    '%s: the exported samples import back into the emptied module with the same values',
    async (_id, module) => {
      await ouvrirModule(module);
      const avant = await lireTable(page, module.table);
      expect(avant).toHaveLength(module.exemples.length);
      const chemin = await exporterCsv(module);
      expect(await banniere().textContent()).toContain(`${avant.length} ligne(s) CSV exportée(s).`);
      const texte = await readFile(chemin, 'utf8');
      expect(texte.startsWith('\uFEFF')).toBe(true);
      expect(texte.split('\r\n')).toHaveLength(avant.length + 1);

      await viderModule(module, avant.length);
      await importerCsv(chemin, avant.length);
      const apres = await lireTable(page, module.table);
      expect(valeursChamps(module, apres)).toEqual(valeursChamps(module, avant));
      expect(apres.every((fiche) => fiche.est_exemple === false)).toBe(true);
    },
  );

  test('on a phone, the tools stay reachable after an import: the file is exported again from the drawer', async () => {
    // The last module of the table above is still open.
    const module = modulesMetier[4];
    await page.setViewportSize(TAILLES.telephone);
    await page.getByRole('heading', { name: module.nom, exact: true }).waitFor();
    const avant = await lireTable(page, module.table);
    const chemin = await exporterCsv(module);
    await importerCsv(chemin, avant.length, avant.length * 2);
    await page.getByRole('button', { name: /Outils/ }).click();
    if (captures) await page.screenshot({ path: join(captures, 'csv-outils-apres-import-telephone.png') });
    await page.getByRole('button', { name: /Outils/ }).click();
    const deuxieme = await readFile(await exporterCsv(module), 'utf8');
    expect(deuxieme.split('\r\n')).toHaveLength(avant.length * 2 + 1);
    await page.setViewportSize(TAILLES.bureau);
  });

  test('a store that fails after 1,010 rows stops the import: the first batch of 1,000 stays, the banner says saving failed', async () => {
    const module = modulesMetier[0];
    await ouvrirModule(module);
    const avant = (await lireTable(page, module.table)).length;
    const lignesFichier = Array.from({ length: 1500 }, (_, i) => ({ ...module.exemples[i % module.exemples.length], code_parcelle: `PANNE-${i + 1}` }));
    const chemin = join(dossier, 'panne.csv');
    await writeFile(chemin, texteCsvModule(module, lignesFichier));
    await page.evaluate(`window.reparerMagasin = (${panneMagasinApres.toString()})(${JSON.stringify(module.table)}, 1010)`);
    try {
      const bouton = await outil('Importer CSV');
      const [selecteur] = await Promise.all([page.waitForEvent('filechooser'), bouton.click()]);
      await selecteur.setFiles(chemin);
      await expect.poll(() => banniere().textContent(), { timeout: 30_000 }).toContain(
        "Échec de l'enregistrement dans la base locale : import arrêté après 1000 ligne(s) enregistrée(s)",
      );
    } finally {
      await page.evaluate('window.reparerMagasin()');
    }
    expect(await lireTable(page, module.table)).toHaveLength(avant + 1000);
    await expect.poll(() => page.getByText(`${avant + 1000} éléments`).count()).toBeGreaterThan(0);
    expect(await banniere().textContent()).not.toContain('UTF-8');
    if (captures) await page.screenshot({ path: join(captures, 'csv-import-panne-bureau.png') });
  });

  test('leaves no error in the console', () => {
    expect(route.erreurs).toEqual([]);
  });
});
