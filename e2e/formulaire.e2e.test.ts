import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import type { DescripteurModule } from '../web/foundation/modules/types';
import { dossierCaptures } from './essais/captures';
import { lireTable } from './essais/basePage';
import { TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The module form on the built page, as a new owner uses it: one record created in
// each module (one of them with the keyboard alone), an edit, the validation
// messages, the calendar, and the form at phone, tablet and desktop sizes.
const PIN = '135790';
// Screenshots for a person to look at; never committed.
const CAPTURES = dossierCaptures('formulaire');

const route = routeChromium();
let page: Page;

/** What a user types into each field of a new record: texts named after their label, small numbers, a date. */
function saisiesDe(module: DescripteurModule): Array<{ cle: string; type: string; texte: string }> {
  return module.champs.flatMap<{ cle: string; type: string; texte: string }>((champ) => {
    const type = champ.type ?? 'texte';
    if (champ.auto || type === 'select' || type === 'statut' || type === 'calcule') return [];
    if (type === 'entier') return [{ cle: champ.cle, type, texte: '12' }];
    if (type === 'montant') return [{ cle: champ.cle, type, texte: champ.cle === 'montant_verse' ? '150000' : '250000' }];
    if (type === 'date') return [{ cle: champ.cle, type, texte: '05122026' }];
    if (type === 'textarea') return [{ cle: champ.cle, type, texte: 'Saisi au clavier par le test.' }];
    return [{ cle: champ.cle, type, texte: `E2E ${module.id} ${champ.cle}` }];
  });
}

const champ = (cle: string) => page.locator(`[id="f-${cle}"], [data-testid="champ-${cle}"]`).first();
const banniere = () => page.locator('.talmor-alert-info').first();

/** Leaves an open form without saving, answering "Abandonner" when the form asks. */
async function quitterFormulaire() {
  const formulaire = page.locator('form');
  if (!(await formulaire.count())) return;
  await formulaire.getByRole('button', { name: 'Annuler' }).click();
  const question = page.getByRole('dialog', { name: 'Modifications non enregistrées' });
  if (await question.count()) await question.getByRole('button', { name: 'Abandonner' }).click();
  await formulaire.waitFor({ state: 'detached' });
}

/** The module's list, leaving any form a step left open. */
async function ouvrirModule(module: DescripteurModule) {
  await quitterFormulaire();
  await page.getByTestId(`nav-${module.id}`).first().click();
  await page.getByRole('heading', { name: module.nom }).waitFor();
}

/** A money text with its blanks made plain, whichever blank groups it. */
const sansBlancsSpeciaux = (texte: string) => texte.replace(/[\u00a0\u202f]/g, ' ');

/** Presses Tab until the focus is on the element, as a keyboard user would. */
async function tabulerJusqua(selecteur: string, maximum = 80) {
  for (let i = 0; i < maximum; i += 1) {
    if (await page.evaluate((s) => document.activeElement?.matches(s) ?? false, selecteur)) return;
    await page.keyboard.press('Tab');
  }
  throw new Error(`La tabulation n'atteint pas ${selecteur}.`);
}

async function capturer(nom: string) {
  await page.screenshot({ path: join(CAPTURES, `${nom}.png`), fullPage: true });
}

async function debordement(): Promise<number> {
  return page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
}

beforeAll(async () => {
  page = await route.pageProprietaire({ identifiant: 'Awa', pin: PIN, structure: 'Ferme Kaya' }, { viewport: TAILLES.bureau });
});

describe('the module form', () => {
  test.each(modulesMetier.filter((module) => module.id !== 'module4').map((module) => [module.id, module] as const))(
    '%s: a new record through the form, with the mouse',
    async (_id, module) => {
      await ouvrirModule(module);
      await page.getByRole('button', { name: `Ajouter ${module.objetCentral}` }).click();
      await page.getByRole('heading', { name: `Enregistrer — ${module.objetCentral}` }).waitFor();
      for (const { cle, texte } of saisiesDe(module)) await champ(cle).fill(texte);
      await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
      await expect.poll(() => banniere().textContent()).toContain('Enregistrement créé avec succès.');
      const fiches = await lireTable(page, module.table);
      const creee = fiches.find((fiche) => fiche.est_exemple === false);
      expect(creee).toMatchObject({ version_enregistrement: 1, est_formation: false });
      for (const { cle, type, texte } of saisiesDe(module)) {
        if (type === 'entier' || type === 'montant') expect(creee?.[cle]).toBe(Number(texte));
        else if (type === 'date') expect(creee?.[cle]).toBe('05/12/2026');
        else expect(creee?.[cle]).toBe(texte);
      }
      if (module.id === 'module5') expect(creee?.reste_a_payer).toBe(100000);
    },
  );

  test('module4: a new record with the keyboard alone, the calendar included', async () => {
    const module = modulesMetier.find((m) => m.id === 'module4')!;
    await ouvrirModule(module);
    await tabulerJusqua('.talmor-btn-add');
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: `Enregistrer — ${module.objetCentral}` }).waitFor();
    const saisies = saisiesDe(module);
    for (const { cle, type, texte } of saisies) {
      await tabulerJusqua(type === 'date' ? `[data-testid="champ-${cle}"]` : `[id="f-${cle}"]`);
      await page.keyboard.press('Control+A');
      await page.keyboard.type(texte);
      if (type === 'date') {
        // The calendar button follows the date; Enter opens it, Escape closes it.
        await page.keyboard.press('Tab');
        await page.keyboard.press('Enter');
        await page.getByTestId(`calendrier-popover-${cle}`).waitFor();
        await page.keyboard.press('Escape');
        await page.getByTestId(`calendrier-popover-${cle}`).waitFor({ state: 'detached' });
      }
    }
    await tabulerJusqua('button[type="submit"]');
    await page.keyboard.press('Enter');
    await expect.poll(() => banniere().textContent()).toContain('Enregistrement créé avec succès.');
    const [creee] = (await lireTable(page, module.table)).filter((fiche) => fiche.est_exemple === false);
    expect(creee).toMatchObject({ date_recolte: '05/12/2026', quantite_recoltee: 12, valeur_estimee_lot: 250000 });
  });

  test('an edit saves one version up and shows in the list', async () => {
    const module = modulesMetier.find((m) => m.id === 'module5')!;
    await ouvrirModule(module);
    const ligne = page.locator('tr', { hasText: 'E2E module5 num_bordereau' });
    await ligne.getByRole('button', { name: /Modifier/ }).click();
    await page.getByRole('heading', { name: `Modifier — ${module.objetCentral}` }).waitFor();
    await champ('montant_verse').fill('250000');
    await expect.poll(async () => sansBlancsSpeciaux(await champ('reste_a_payer').inputValue())).toBe('0 FCFA');
    await page.getByRole('button', { name: 'Mettre à jour' }).click();
    await expect.poll(() => banniere().textContent()).toContain('Modifications enregistrées.');
    const modifiee = (await lireTable(page, module.table)).find((fiche) => fiche.num_bordereau === 'E2E module5 num_bordereau');
    expect(modifiee).toMatchObject({ montant_verse: 250000, reste_a_payer: 0, version_enregistrement: 2 });
    await expect.poll(async () => sansBlancsSpeciaux((await ligne.textContent()) ?? '')).toContain('250 000');
  });

  test('the validation messages, in their order, and nothing saved', async () => {
    const module = modulesMetier.find((m) => m.id === 'module5')!;
    await ouvrirModule(module);
    const avant = (await lireTable(page, module.table)).length;
    await page.getByRole('button', { name: `Ajouter ${module.objetCentral}` }).click();
    await champ('date_vente').fill('31022026');
    await champ('montant_verse').fill('-5');
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    const messages = await page.locator('form .talmor-error').allTextContents();
    expect(messages).toEqual([
      'Le champ « N° bordereau vente » est obligatoire.',
      "La date 31/02/2026 n'existe pas dans le calendrier.",
      'Le champ « Acheteur / Commerçante » est obligatoire.',
      'Le champ « Montant total pesée » est obligatoire.',
      'Le champ « Somme encaissée » ne peut pas être négatif.',
    ]);
    await capturer('bureau-erreurs');
    expect((await lireTable(page, module.table)).length).toBe(avant);
  });

  test('the calendar: decades, a chosen day, Back closing only the calendar, the question before leaving', async () => {
    await champ('date_vente').fill('');
    await page.getByTestId('calendrier-date_vente').click();
    const popover = page.getByTestId('calendrier-popover-date_vente');
    await popover.waitFor();
    await capturer('bureau-calendrier');
    await page.getByTestId('cal-decennie-moins-date_vente').click();
    const annee = Number(await page.getByTestId('cal-annee-date_vente').inputValue());
    expect(annee).toBe(new Date().getFullYear() - 10);
    await page.getByTestId('cal-mois-date_vente').selectOption('1');
    await page.getByTestId('cal-annee-date_vente').selectOption('2028');
    await popover.getByRole('button', { name: '29 Février 2028' }).click();
    await popover.waitFor({ state: 'detached' });
    expect(await champ('date_vente').inputValue()).toBe('29/02/2028');
    // Back with the calendar open closes the calendar and nothing else.
    await page.getByTestId('calendrier-date_vente').click();
    await popover.waitFor();
    await page.goBack();
    await popover.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Aujourd\'hui' }).waitFor({ state: 'detached' });
    expect(await champ('date_vente').inputValue()).toBe('29/02/2028');
    // The form holds changes: leaving asks first, and "Abandonner" keeps the draft.
    await page.locator('form').getByRole('button', { name: 'Annuler' }).click();
    const question = page.getByRole('dialog', { name: 'Modifications non enregistrées' });
    await question.waitFor();
    await question.getByRole('button', { name: 'Abandonner' }).click();
    await page.getByRole('button', { name: 'Ajouter Vente agricole' }).click();
    expect(await champ('date_vente').inputValue()).toBe('29/02/2028');
    // The draft keeps what was typed, even a value the checks refused.
    expect(await champ('montant_verse').inputValue()).toBe('-5');
    // Unchanged since it opened, the form leaves without asking.
    await page.locator('form').getByRole('button', { name: 'Annuler' }).click();
    await page.locator('form').waitFor({ state: 'detached' });
    expect(await question.count()).toBe(0);
  });

  test.each(Object.entries(TAILLES))('the sales form at the %s size: no overflow', async (nom, taille) => {
    const module = modulesMetier.find((m) => m.id === 'module5')!;
    await ouvrirModule(module);
    await page.setViewportSize(taille);
    await page.getByRole('button', { name: `Ajouter ${module.objetCentral}` }).click();
    await champ('montant_attendu').fill('500000');
    await champ('montant_verse').fill('200000');
    await expect.poll(async () => sansBlancsSpeciaux(await champ('reste_a_payer').inputValue())).toBe('300 000 FCFA');
    expect(await debordement()).toBeLessThanOrEqual(0);
    // The whole date stays in view, however narrow its share of the row.
    await champ('date_vente').fill('28022028');
    const date = await champ('date_vente').evaluate((e) => [e.scrollWidth, e.clientWidth]);
    expect(date[0]).toBeLessThanOrEqual(date[1]);
    await capturer(`${nom}-formulaire`);
    await page.getByTestId('calendrier-date_vente').click();
    const boite = await page.getByTestId('calendrier-popover-date_vente').boundingBox();
    expect(boite!.x).toBeGreaterThanOrEqual(0);
    expect(boite!.x + boite!.width).toBeLessThanOrEqual(taille.width);
    await capturer(`${nom}-calendrier`);
    await page.keyboard.press('Escape');
    await quitterFormulaire();
    await page.setViewportSize(TAILLES.bureau);
  });

  test.each(modulesMetier.map((module) => [module.id, module] as const))(
    '%s: its form fits the phone, tablet and desktop sizes, in both themes',
    async (_id, module) => {
      await ouvrirModule(module);
      await page.getByRole('button', { name: `Ajouter ${module.objetCentral}` }).click();
      const date = module.champs.find((c) => c.type === 'date')!;
      await champ(date.cle).fill('28022028');
      for (const [nom, taille] of Object.entries(TAILLES)) {
        await page.setViewportSize(taille);
        expect(await debordement()).toBeLessThanOrEqual(0);
        const [defilement, visible] = await champ(date.cle).evaluate((e) => [e.scrollWidth, e.clientWidth]);
        expect(defilement).toBeLessThanOrEqual(visible);
        await capturer(`${module.id}-${nom}`);
      }
      await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'sombre'));
      await capturer(`${module.id}-bureau-sombre`);
      await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'clair'));
      await quitterFormulaire();
    },
  );

  // Between the phone and the flowing rows, a half-row field would squeeze a date beside a long label.
  test.each([640, 700, 767])('at %i px every field of a form takes the whole width, short ones and dates included', async (largeur) => {
    const module = modulesMetier.find((m) => m.id === 'module5')!;
    await ouvrirModule(module);
    await page.setViewportSize({ width: largeur, height: 1000 });
    await page.getByRole('button', { name: `Ajouter ${module.objetCentral}` }).click();
    const largeurs = await page.locator('form .talmor-form-grid').first().evaluate((grille) => {
      const pleine = grille.getBoundingClientRect().width;
      return Array.from(grille.querySelectorAll(':scope > .talmor-field'), (c) => ({
        court: c.classList.contains('court'),
        ecart: Math.abs(c.getBoundingClientRect().width - pleine),
      }));
    });
    expect(largeurs.some((c) => c.court)).toBe(true);
    expect(largeurs.filter((c) => c.ecart > 1)).toEqual([]);
    await capturer(`formulaire-${largeur}`);
    await quitterFormulaire();
    await page.setViewportSize(TAILLES.bureau);
  });

  test('no error reached the console', () => {
    expect(route.erreurs).toEqual([]);
  });
});
