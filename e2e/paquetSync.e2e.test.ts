import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { ecrireTable, lireTable } from './essais/basePage';
import { TAILLES } from './essais/pageApplication';
import { dialogueConflits, importerPaquet, messageEquipe, ouvrirEquipe } from './essais/paquetsSync';
import { routeChromium } from './essais/routeChromium';

// Sync packages on the built page, between two owners' computers: each is a
// browser context of its own (its own store), as two copies of the program are.
// The first exports its records from the team screen, the second imports the
// file twice, then settles the conflicts a changed record brings.
// Screenshots go where TALMOR_CAPTURES says, to be looked at; none otherwise.
const captures = process.env.TALMOR_CAPTURES;

const route = routeChromium();
let dossier: string;
let fichierPaquet = '';

const message = messageEquipe;
const dialogue = dialogueConflits;
const importer = importerPaquet;

const nouveauPoste = (identifiant: string, pin: string) =>
  route.pageProprietaire({ identifiant, pin }, { viewport: TAILLES.bureau, acceptDownloads: true });

async function tablesModules(page: Page) {
  const tables: Record<string, Record<string, unknown>[]> = {};
  for (const { table } of modulesMetier) {
    tables[table] = (await lireTable(page, table)).sort((a, b) => String(a.id).localeCompare(String(b.id)));
  }
  return tables;
}

/** The sheet fits the window: nothing sticks out sideways, every button lies inside the sheet. */
async function verifierMiseEnPage(page: Page) {
  const mesures = await page.evaluate(() => {
    const feuille = document.querySelector('.talmor-modal-sheet') as HTMLElement;
    const cadre = feuille.getBoundingClientRect();
    return {
      debord: feuille.scrollWidth - feuille.clientWidth,
      fenetre: [0, window.innerWidth],
      feuille: [cadre.left, cadre.right],
      boutons: [...feuille.querySelectorAll('button')].map((b) => {
        const r = b.getBoundingClientRect();
        return [r.left, r.right];
      }),
    };
  });
  expect(mesures.debord).toBeLessThanOrEqual(0);
  expect(mesures.feuille[0]).toBeGreaterThanOrEqual(mesures.fenetre[0]);
  expect(mesures.feuille[1]).toBeLessThanOrEqual(mesures.fenetre[1]);
  for (const [gauche, droite] of mesures.boutons) {
    expect(gauche).toBeGreaterThanOrEqual(mesures.feuille[0]);
    expect(droite).toBeLessThanOrEqual(mesures.feuille[1]);
  }
}

async function photographier(page: Page, theme: string) {
  for (const [nom, taille] of Object.entries(TAILLES)) {
    await page.setViewportSize(taille);
    await verifierMiseEnPage(page);
    if (captures) await page.screenshot({ path: join(captures, `conflit-sync-${theme}-${nom}.png`) });
  }
  await page.setViewportSize(TAILLES.bureau);
}

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'talmor-paquet-e2e-'));
});

afterAll(async () => {
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

describe('sync packages between two owners’ computers', () => {
  let premier: Page;
  let second: Page;

  test('a package exported by one owner gives the other the same records; importing it twice adds nothing', async () => {
    premier = await nouveauPoste('Awa', '246812');
    await premier.getByTestId('charger-exemples-accueil').click();
    await premier.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
    await ouvrirEquipe(premier);
    const [telechargement] = await Promise.all([premier.waitForEvent('download'), premier.getByTestId('btn-exporter-paquet-sync').click()]);
    expect(telechargement.suggestedFilename()).toMatch(/^sync-tvx-\d+\.json$/);
    fichierPaquet = join(dossier, telechargement.suggestedFilename());
    await telechargement.saveAs(fichierPaquet);
    await expect.poll(() => message(premier).textContent()).toMatch(/^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier « sync-tvx-\d+\.json » téléchargé\.$/);
    const paquet = JSON.parse(await readFile(fichierPaquet, 'utf8'));
    expect(Object.keys(paquet)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    const attendues = await tablesModules(premier);
    const total = Object.values(attendues).reduce((n, fiches) => n + fiches.length, 0);
    expect(total).toBeGreaterThan(0);

    second = await nouveauPoste('Kofi', '135797');
    await ouvrirEquipe(second);
    await importer(second, fichierPaquet);
    await expect.poll(() => message(second).textContent()).toBe(
      `Synchronisation : ${total} ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.`,
    );
    expect(await tablesModules(second)).toEqual(attendues);

    await importer(second, fichierPaquet);
    await expect.poll(() => message(second).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await tablesModules(second)).toEqual(attendues);
    await expect(dialogue(second).count()).resolves.toBe(0);
  });

  test('records changed on both sides open the conflict dialog; Reporter and Back put it aside, each choice settles one', async () => {
    const { table, champs } = modulesMetier[0];
    const cle = champs.find((champ) => champ.type === 'texte')?.cle ?? champs[0].cle;
    const [f1, f2] = await lireTable(second, table);
    await ecrireTable(second, table, [
      { ...f1, [cle]: 'Changé sur le second poste' },
      { ...f2, [cle]: 'Autre valeur, bien plus longue, pour voir le retour à la ligne dans la comparaison des deux versions' },
    ]);

    await importer(second, fichierPaquet);
    await dialogue(second).waitFor();
    await expect.poll(() => message(second).textContent()).toContain('2 conflit(s) à arbitrer.');
    await expect(second.getByRole('heading', { level: 3, name: 'Conflit de synchronisation (2 restants)' }).count()).resolves.toBe(1);
    await expect(second.locator('.talmor-modal-sheet tr[data-difference]').count()).resolves.toBe(1);
    await photographier(second, 'clair');

    // Put aside, the theme switched, and the same package brings the conflicts back.
    await second.getByRole('button', { name: 'Reporter' }).click();
    await dialogue(second).waitFor({ state: 'detached' });
    await second.getByTestId('bouton-theme').click();
    await importer(second, fichierPaquet);
    await dialogue(second).waitFor();
    await photographier(second, 'sombre');

    await second.goBack();
    await dialogue(second).waitFor({ state: 'detached' });
    await second.getByTestId('btn-exporter-paquet-sync').waitFor();

    await importer(second, fichierPaquet);
    await dialogue(second).waitFor();
    await second.getByTestId('conflit-garder-local').click();
    await expect.poll(() => message(second).textContent()).toMatch(/\(version locale conservée\)\.$/);
    await second.getByRole('heading', { level: 3, name: 'Conflit de synchronisation (1 restant)' }).waitFor();
    await second.getByTestId('conflit-prendre-distant').click();
    await dialogue(second).waitFor({ state: 'detached' });
    await expect.poll(() => message(second).textContent()).toMatch(/\(version distante appliquée\)\.$/);

    const apres = new Map((await lireTable(second, table)).map((fiche) => [fiche.id, fiche]));
    const versionDe = (fiche: Record<string, unknown>) => Number(fiche.version_enregistrement ?? 1);
    expect(apres.get(f1.id)).toMatchObject({ [cle]: 'Changé sur le second poste', version_enregistrement: versionDe(f1) + 1 });
    expect(apres.get(f2.id)).toMatchObject({ [cle]: f2[cle], version_enregistrement: versionDe(f2) + 1 });
    const journal = await lireTable(second, 'journal');
    expect(journal.map((entree) => entree.action)).toEqual(expect.arrayContaining(['CONFLIT_RESOLU_LOCAL', 'CONFLIT_RESOLU_DISTANT']));

    // Both now carry a version the package lacks: importing it again changes nothing.
    await importer(second, fichierPaquet);
    await expect.poll(() => message(second).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
  });

  test('a file that is not a package is refused in French and changes nothing', async () => {
    const avant = await tablesModules(second);
    const faux = join(dossier, 'pas-un-paquet.json');
    await writeFile(faux, '{"parcelles": [1, 2, 3]}');
    await importer(second, faux);
    await expect.poll(() => message(second).textContent()).toBe(
      "Ce fichier n'est pas un paquet de synchronisation (.json exporté depuis l'écran Équipe) : rien n'a été importé.",
    );
    expect(await tablesModules(second)).toEqual(avant);
  });

  test('leaves no error in the console', () => {
    expect(route.erreurs).toEqual([]);
  });
});
