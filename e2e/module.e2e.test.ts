import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { moduleVentes } from '../web/foundation/modules/ventes';
import { creerProprietaire, TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The module screens on the built page, as a new owner uses them: samples loaded from the
// dashboard, each module opened, then search, filter, sort, selection and deletion in the
// sales module, on a desktop window and on a phone. The steps share one profile, in order.
const PIN = '246810';
// Screenshots go where TALMOR_CAPTURES says, to be looked at; none otherwise.
const captures = process.env.TALMOR_CAPTURES;
const nbsp = '\u00a0';

let page: Page;

async function capturer(nom: string) {
  if (!captures) return;
  await mkdir(captures, { recursive: true });
  await page.screenshot({ path: join(captures, `module-${nom}.png`), fullPage: true });
}

const lignes = () => page.locator('.talmor-table tbody tr[data-ligne]');
const ligneCompte = () => page.getByTestId('ligne-compte').textContent();

async function ouvrirModule(position: number) {
  const module = modulesMetier[position];
  await page.locator('.talmor-quick-mod-btn').nth(position).click();
  await page.getByRole('heading', { name: module.nom }).waitFor();
  await expect.poll(() => lignes().count()).toBeGreaterThan(0);
}

describe('écrans des modules sur la page construite', () => {
  const route = routeChromium();

  beforeAll(async () => {
    page = await route.nouvellePage({ viewport: TAILLES.bureau });
  });

  test('un nouveau propriétaire charge les exemples depuis le tableau de bord', async () => {
    await creerProprietaire(page, route.url, { identifiant: 'Awa', pin: PIN });
    await page.getByTestId('charger-exemples-accueil').click();
    await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
  });

  describe('chaque module', () => {
    test.each(modulesMetier.map((module, position) => [module.id, position] as const))(
      '%s montre ses exemples, ses indicateurs et son tableau de bureau',
      async (_id, position) => {
        await page.goto(route.url);
        await page.getByTestId('accueil').waitFor();
        await ouvrirModule(position);
        const module = modulesMetier[position];
        expect(await ligneCompte()).toBe(`${module.exemples.length} éléments (exemples)`);
        expect(await lignes().count()).toBe(module.exemples.length);
        expect(await page.locator('.talmor-kpi-grid .talmor-card').count()).toBe(module.indicateurs.length);
        expect(await page.locator('th[data-col-key]').count()).toBe(6);
        await capturer(`${module.id}-bureau`);
      },
    );
  });

  describe('ventes sur un bureau', () => {
    test('la recherche sans accents, le filtre de statut et « Effacer les filtres »', async () => {
      await page.goto(route.url);
      await page.getByTestId('accueil').waitFor();
      await ouvrirModule(4);
      await page.getByRole('searchbox', { name: `Rechercher dans ${moduleVentes.nom}` }).fill('ELEVAGE');
      await expect.poll(() => lignes().count()).toBe(1);
      expect(await ligneCompte()).toBe('1 élément (exemples)');
      await page.getByRole('combobox', { name: 'Filtrer par statut' }).selectOption("Soldé à l'enlèvement");
      await page.getByText('Aucun résultat ne correspond à votre recherche ou à vos filtres.').waitFor();
      await page.getByRole('button', { name: 'Effacer les filtres' }).click();
      await expect.poll(() => lignes().count()).toBe(3);
    });

    test('un clic sur « Somme encaissée » trie en croissant, un second en décroissant', async () => {
      const entete = page.locator('th[data-col-key="montant_verse"]');
      await entete.click();
      expect(await entete.textContent()).toBe('Somme encaissée [A-Z]');
      expect(await lignes().first().locator('td').nth(1).textContent()).toContain('VAG-2026-092');
      await entete.click();
      expect(await lignes().first().locator('td').nth(1).textContent()).toContain('VAG-2026-093');
    });

    test('deux fiches sélectionnées, dont une masquée par la recherche, sont supprimées après confirmation', async () => {
      await page.getByRole('checkbox', { name: 'Sélectionner VAG-2026-091' }).check();
      await page.getByRole('checkbox', { name: 'Sélectionner VAG-2026-092' }).check();
      await page.getByRole('searchbox').fill('093');
      await page.getByRole('searchbox').fill('092');
      await page.getByRole('button', { name: 'Supprimer (2)' }).click();
      const modale = page.getByRole('dialog', { name: 'Confirmer la suppression' });
      expect(await modale.textContent()).toContain('2 élément(s) sélectionné(s), dont 1 masqué(s) par la recherche ou le filtre');
      await capturer('confirmation-bureau');
      await modale.getByRole('button', { name: 'Confirmer la suppression' }).click();
      await page.getByRole('status').getByText('2 élément(s) supprimé(s) définitivement.').waitFor();
      await page.getByRole('searchbox').fill('');
      await expect.poll(() => lignes().count()).toBe(1);
      expect(await ligneCompte()).toBe('1 élément (exemples)');
    });
  });

  describe('ventes sur un téléphone', () => {
    test('la liste du téléphone : trois colonnes et la ligne de total de la fiche restante', async () => {
      await page.setViewportSize(TAILLES.telephone);
      await page.goto(route.url);
      await page.getByTestId('accueil').waitFor();
      await ouvrirModule(4);
      expect(await page.locator('th[data-col-key]').evaluateAll((ths) => ths.map((th) => th.getAttribute('data-col-key')))).toEqual([
        'num_bordereau',
        'date_vente',
        'montant_attendu',
      ]);
      const total = page.locator('.talmor-table-total-row td');
      expect(await total.nth(1).textContent()).toBe('Total (1)');
      expect(await total.nth(3).textContent()).toBe(`2${nbsp}160${nbsp}000 FCFA`);
      await capturer('ventes-telephone');
    });

    test('« ⋮ » ouvre la feuille d’actions, que le Retour du shell referme', async () => {
      await page.getByRole('button', { name: 'Actions pour ex-module5-3' }).click();
      const feuille = page.getByRole('dialog', { name: 'Actions — ex-module5-3' });
      await feuille.waitFor();
      await capturer('feuille-actions-telephone');
      await page.evaluate(() => window.dispatchEvent(new Event('talmor-back')));
      await feuille.waitFor({ state: 'detached' });
      await page.getByRole('heading', { name: moduleVentes.nom }).waitFor();
    });
  });

  test('aucune erreur dans la console', () => {
    expect(route.erreurs).toEqual([]);
  });
});
