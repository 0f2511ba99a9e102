import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { lireTable } from './essais/basePage';
import { TAILLES } from './essais/pageApplication';
import { dialogueConflits, importerPaquet, messageEquipe, ouvrirEquipe } from './essais/paquetsSync';
import { routeChromium } from './essais/routeChromium';

// Two owners' computers (two browser profiles, each its own store) that share
// through sync packages only. Both start from the same samples, then work
// alone: a plot renamed on one and its notes edited twice on the other, a sale
// corrected on one and deleted on the other, an input deleted on one. Each
// imports the package the other exported meanwhile, both settle the conflict
// alike, one more exchange follows, and the two hold the same records with
// every edit kept.
const route = routeChromium();
let dossier: string;
const captures = process.env.TALMOR_CAPTURES;

const [PARCELLES, , INTRANTS, , VENTES] = modulesMetier;
const PLOT = 'PAR-BLOC-A1';
const VENTE = 'VAG-2026-091';
const INTRANT = 'MAG-2026-034';

const message = messageEquipe;
const dialogue = dialogueConflits;
const lignes = (page: Page) => page.locator('.talmor-table tbody tr[data-ligne]');

const nouveauPoste = (identifiant: string, pin: string) =>
  route.pageProprietaire({ identifiant, pin }, { viewport: TAILLES.bureau, acceptDownloads: true });

async function ouvrirModule(page: Page, module: (typeof modulesMetier)[number]) {
  await page.getByTestId(`nav-${module.id}`).first().click();
  await page.getByRole('heading', { name: module.nom }).waitFor();
  await expect.poll(() => lignes(page).count()).toBeGreaterThan(0);
}

/** Edits one field of the record whose row shows `reference`, through the form. */
async function modifier(page: Page, module: (typeof modulesMetier)[number], reference: string, cle: string, valeur: string) {
  await ouvrirModule(page, module);
  await lignes(page).filter({ hasText: reference }).getByRole('button', { name: 'Modifier' }).click();
  await page.locator(`#f-${cle}`).fill(valeur);
  await page.getByRole('button', { name: 'Mettre à jour', exact: true }).click();
  await expect.poll(() => page.locator('.talmor-alert-info').first().textContent()).toContain('Modifications enregistrées.');
}

async function supprimer(page: Page, module: (typeof modulesMetier)[number], reference: string) {
  await ouvrirModule(page, module);
  await page.getByRole('checkbox', { name: `Sélectionner ${reference}` }).check();
  await page.getByRole('button', { name: 'Supprimer (1)' }).click();
  await page.getByRole('dialog', { name: 'Confirmer la suppression' }).getByRole('button', { name: 'Confirmer la suppression' }).click();
  await page.getByRole('status').getByText('1 élément(s) supprimé(s) définitivement.').waitFor();
}

/** Exports this computer's package from the team screen; gives the saved file's path. */
async function exporter(page: Page, nom: string): Promise<string> {
  await ouvrirEquipe(page);
  const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('btn-exporter-paquet-sync').click()]);
  const chemin = join(dossier, `${nom}.json`);
  await telechargement.saveAs(chemin);
  return chemin;
}

async function importer(page: Page, chemin: string) {
  await ouvrirEquipe(page);
  await importerPaquet(page, chemin);
}

/**
 * Every module record, by table and id. The times of the first and last writes are each
 * computer's own (each loaded the samples at its own time) and no part of a record's sameness.
 */
async function fiches(page: Page) {
  const tables: Record<string, Record<string, unknown>[]> = {};
  for (const { table } of modulesMetier) {
    const lues = await lireTable(page, table);
    tables[table] = lues.map(({ cree_le: _c, modifie_le: _m, ...fiche }) => fiche).sort((a, b) => String(a.id).localeCompare(String(b.id)));
  }
  return tables;
}

/** At each size the message fits its screen; pictures go where TALMOR_CAPTURES says. */
async function photographier(page: Page, nom: string) {
  for (const [taille, dimensions] of Object.entries(TAILLES)) {
    await page.setViewportSize(dimensions);
    const debord = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(debord).toBeLessThanOrEqual(0);
    if (captures) await page.screenshot({ path: join(captures, `echange-${nom}-${taille}.png`) });
  }
  await page.setViewportSize(TAILLES.bureau);
}

const parReference = (tables: Record<string, Record<string, unknown>[]>, table: string, cle: string, reference: string) =>
  tables[table].find((fiche) => fiche[cle] === reference);

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'talmor-echange-e2e-'));
});

afterAll(async () => {
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

describe('two computers exchanging sync packages both ways', () => {
  let a: Page;
  let b: Page;

  test('each loaded the same samples: their packages hold the same records and bring no conflict', async () => {
    a = await nouveauPoste('Awa', '246812');
    b = await nouveauPoste('Kofi', '135797');
    for (const page of [a, b]) {
      await page.getByTestId('charger-exemples-accueil').click();
      await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
    }
    const deA = await exporter(a, 'a0');
    await importer(b, deA);
    await expect.poll(() => message(b).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    await expect(dialogue(b).count()).resolves.toBe(0);
  });

  test('after working alone, each imports the other’s package: an edit on both sides is a conflict, a deletion holds, an edit outlives a deletion', async () => {
    await modifier(a, PARCELLES, PLOT, 'nom_parcelle', 'Bas-fond renommé sur A');
    await modifier(b, PARCELLES, PLOT, 'observations', 'Piste refaite (B)');
    await modifier(b, PARCELLES, PLOT, 'observations', 'Piste refaite et drainée (B)');
    await modifier(a, VENTES, VENTE, 'acheteur_grossiste', 'Coopérative corrigée sur A');
    await supprimer(b, VENTES, VENTE);
    await supprimer(a, INTRANTS, INTRANT);

    const paquetA = await exporter(a, 'a1');
    const paquetB = await exporter(b, 'b1');

    await importer(b, paquetA);
    await expect.poll(() => message(b).textContent()).toBe(
      "Synchronisation : 1 ajouté(s), 0 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer. Dont 1 fiche(s) supprimée(s) ici et revenue(s), car modifiée(s) sur l'autre appareil après la copie supprimée.",
    );
    await dialogue(b).waitFor();
    // Put aside to read the sentence on the team screen, then brought back by the same package,
    // which this time deletes and adds nothing.
    await b.getByRole('button', { name: 'Reporter' }).click();
    await dialogue(b).waitFor({ state: 'detached' });
    await photographier(b, 'message-revenue');
    await importer(b, paquetA);
    await expect.poll(() => message(b).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    await dialogue(b).waitFor();
    await photographier(b, 'conflit');

    await importer(a, paquetB);
    await expect.poll(() => message(a).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    await dialogue(a).waitFor();

    // The dialog compares the plot's two edits, field by field.
    for (const page of [a, b]) {
      const differentes = await page.locator('.talmor-modal-sheet tr[data-difference]').allTextContents();
      expect(differentes).toHaveLength(2);
    }
    const surA = await fiches(a);
    expect(parReference(surA, VENTES.table, 'num_bordereau', VENTE)?.acheteur_grossiste).toBe('Coopérative corrigée sur A');
    expect(parReference(surA, INTRANTS.table, 'ref_dotation', INTRANT)).toBeUndefined();
    const surB = await fiches(b);
    expect(parReference(surB, VENTES.table, 'num_bordereau', VENTE)?.acheteur_grossiste).toBe('Coopérative corrigée sur A');
    expect(parReference(surB, INTRANTS.table, 'ref_dotation', INTRANT)).toBeUndefined();
  });

  test('both settle the conflict alike, one more exchange changes nothing, and the two hold the same records', async () => {
    // A keeps its own version; B takes A's: the same choice on both computers.
    await a.getByTestId('conflit-garder-local').click();
    await dialogue(a).waitFor({ state: 'detached' });
    await b.getByTestId('conflit-prendre-distant').click();
    await dialogue(b).waitFor({ state: 'detached' });

    const paquetA = await exporter(a, 'a2');
    const paquetB = await exporter(b, 'b2');
    await importer(b, paquetA);
    await expect.poll(() => message(b).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    await importer(a, paquetB);
    await expect.poll(() => message(a).textContent()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');

    const surA = await fiches(a);
    expect(await fiches(b)).toEqual(surA);
    expect(parReference(surA, PARCELLES.table, 'code_parcelle', PLOT)?.nom_parcelle).toBe('Bas-fond renommé sur A');
    expect(parReference(surA, VENTES.table, 'num_bordereau', VENTE)?.acheteur_grossiste).toBe('Coopérative corrigée sur A');
    expect(parReference(surA, INTRANTS.table, 'ref_dotation', INTRANT)).toBeUndefined();
  });

  test('leaves no error in the console', () => {
    expect(route.erreurs).toEqual([]);
  });
});
