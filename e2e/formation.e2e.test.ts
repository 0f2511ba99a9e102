import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import type { DescripteurModule } from '../web/foundation/modules/types';
import { construireHtmlTitre } from '../web/documents/titres/htmlTitre';
import type { DemandeTitreOfficiel } from '../web/documents/titres/textesTitre';
import { genererQuestionsEvaluation } from '../web/modules/formation/evaluation';
import { dossierCaptures } from './essais/captures';
import { lireTable } from './essais/basePage';
import { TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// Training on the built page, as a new owner goes through it: practice in training
// mode, an evaluation passed, the certificate saved as PDF and read back, the five
// modules passed and the diploma. The learner's name is 60 characters with accents.
const PIN = '246801';
const APPRENANT = 'Marie-Françoise Éléonore Ngoma-Kouassi de la Préfecture Kéni';
// Screenshots, PDF files and their page images, for a person to look at; never committed.
const CAPTURES = dossierCaptures('formation');

const module1 = modulesMetier[0];
const DEMANDE_IMPRESSION: DemandeTitreOfficiel = {
  typeTitre: 'certificat',
  apprenant: APPRENANT,
  moduleNom: module1.nom,
  note: 16,
  dateReussite: '14/12/2026',
  dateDelivrance: '14/12/2026',
  reference: 'CERT-TVX-MODULE1-1234',
};

const route = routeChromium();
let page: Page;

const carte = (module: DescripteurModule) => page.getByTestId(`carte-formation-${module.id}`);
const message = () => page.locator('[data-testid="ecran-formation"] > .talmor-alert-info');

async function capturer(nom: string) {
  await page.screenshot({ path: join(CAPTURES, `${nom}.png`), fullPage: true });
}

/** How far the page runs past the window's width, in pixels. */
const debordement = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);

async function ouvrirFormation() {
  await page.getByTestId('nav-formation').first().click();
  await page.getByTestId('ecran-formation').waitFor();
}

/** Answers the open evaluation: the first `justes` questions right, the others wrong. */
async function repondre(module: DescripteurModule, justes: number) {
  const quiz = page.getByTestId('quiz-formation');
  for (const [i, question] of genererQuestionsEvaluation(module).entries()) {
    const position = i < justes ? question.bonneIndex : (question.bonneIndex + 1) % 3;
    await quiz.getByLabel(question.options[position], { exact: true }).check();
  }
  await page.getByTestId('soumettre-quiz-formation').click();
  await page.getByTestId('quiz-formation').waitFor({ state: 'detached' });
}

/** Saves the open title from the viewer, then reads it back as a reader would. */
async function enregistrerTitre(nom: string) {
  const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('apercu-telecharger-pdf').click()]);
  const fichier = join(CAPTURES, `${nom}.pdf`);
  await telechargement.saveAs(fichier);
  execFileSync('pdftoppm', ['-r', '70', '-png', fichier, join(CAPTURES, nom)]);
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [fichier], { encoding: 'utf8' }))?.[1]);
  const texte = execFileSync('pdftotext', [fichier, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  return { nomFichier: telechargement.suggestedFilename(), pages, texte };
}

/** The learner's name in the viewer stays inside its line and inside the sheet. */
async function nomDansLeCadre() {
  return page.evaluate(() => {
    const nom = document.querySelector<HTMLElement>('[data-testid="doc-a4-apprenant"]')!;
    const feuille = document.querySelector<HTMLElement>('[data-testid="apercu-feuille-a4"]')!;
    const a = nom.getBoundingClientRect();
    const b = feuille.getBoundingClientRect();
    return { texte: nom.textContent, deborde: nom.scrollWidth > nom.clientWidth, dedans: a.left >= b.left && a.right <= b.right };
  });
}

/** The viewer's Back and Close buttons show their whole label inside the window. */
const boutonsEnTeteEntiers = () =>
  page.evaluate(() =>
    ['doc-btn-retour', 'fermer-apercu'].every((id) => {
      const bouton = document.querySelector<HTMLElement>(`[data-testid="${id}"]`)!;
      const cadre = bouton.getBoundingClientRect();
      return bouton.scrollWidth <= bouton.clientWidth && cadre.left >= 0 && cadre.right <= window.innerWidth;
    }),
  );

beforeAll(async () => {
  // The owner's full name, the signatory's, is the learner's on the certificates.
  page = await route.pageProprietaire(
    { identifiant: 'marie', pin: PIN, structure: 'Ferme Kaya', signataire: APPRENANT },
    { viewport: TAILLES.bureau, acceptDownloads: true },
  );
});

describe('training, certificates and diploma', () => {
  test('a new learner sees every module to start', async () => {
    await ouvrirFormation();
    const ecran = page.getByTestId('ecran-formation');
    await expect.poll(() => ecran.textContent()).toContain(`Apprenant : ${APPRENANT} · Progression : 0 module(s) réussi(s) sur 5`);
    for (const module of modulesMetier) expect(await carte(module).textContent()).toContain('À commencer');
    expect(await page.getByTestId('carte-diplome').count()).toBe(0);
  });

  test('practice works on training records, kept apart from the real ones', async () => {
    await carte(module1).getByRole('button', { name: "S'entraîner en mode formation" }).click();
    await page.getByText('Mode formation — Données fictives isolées').waitFor();
    await page.getByRole('button', { name: `Ajouter ${module1.objetCentral}` }).click();
    await page.locator('#f-nom_parcelle').fill('Parcelle d’essai');
    for (const cle of ['superficie_hectares', 'densite_pieds', 'cout_mise_en_place']) await page.locator(`#f-${cle}`).fill('12');
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await expect.poll(() => page.locator('.talmor-alert-info').first().textContent()).toContain('Enregistrement créé avec succès.');
    const fiches = await lireTable(page, module1.table);
    expect(fiches).toHaveLength(1);
    expect(fiches[0]).toMatchObject({ nom_parcelle: 'Parcelle d’essai', est_formation: true });
    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await expect.poll(() => page.getByTestId('ligne-compte').first().textContent()).toContain('0 élément');
    await ouvrirFormation();
    await expect.poll(() => carte(module1).textContent()).toContain("Fiches d'entraînement créées : 1");
  });

  test('three right answers fail, four pass and unlock the certificate', async () => {
    await page.getByTestId(`evaluer-${module1.id}`).click();
    await repondre(module1, 3);
    expect(await message().textContent()).toContain('Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20');
    expect(await carte(module1).getByText('À reprendre').count()).toBe(1);
    expect(await page.getByTestId(`certificat-${module1.id}`).count()).toBe(0);
    await page.getByTestId(`evaluer-${module1.id}`).click();
    await repondre(module1, 4);
    expect(await message().textContent()).toContain('16/20 (4/5 bonnes réponses). Certificat et corrigé officiels débloqués !');
    expect(await carte(module1).textContent()).toContain('Note : 16/20');
    const [ligne] = await lireTable(page, 'formation');
    expect(ligne).toMatchObject({ id: `${APPRENANT}::module1`, etat: 'reussi', note: 16 });
    expect(ligne.reference).toMatch(/^CERT-TVX-MODULE1-\d{4}$/);
  });

  test('the certificate: the whole name in the viewer, then the PDF saved and read back', async () => {
    await page.getByTestId(`certificat-${module1.id}`).click();
    await page.getByTestId('visualiseur-a4-interne').waitFor();
    expect(await nomDansLeCadre()).toEqual({ texte: APPRENANT, deborde: false, dedans: true });
    await capturer('bureau-certificat-visualiseur');
    const { nomFichier, pages, texte } = await enregistrerTitre('certificat-module1');
    const [ligne] = await lireTable(page, 'formation');
    expect(nomFichier).toBe(`Certificat-TALMOR-${ligne.reference}.pdf`);
    expect(pages).toBe(1);
    for (const attendu of [
      'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
      'Décerné à',
      APPRENANT,
      `a réussi avec succès le module « ${module1.nom} »`,
      'avec la note vérifiée de 16/20 (seuil requis : 14/20).',
      `Réf. : ${ligne.reference}`,
      'POUR TALMOR',
    ]) {
      expect(texte).toContain(attendu);
    }
    await expect.poll(() => page.locator('.talmor-doc-v-status').textContent()).toBe(`Fichier « ${nomFichier} » téléchargé.`);
    await page.getByTestId('apercu-imprimer').click();
    await expect.poll(() => page.locator('.talmor-doc-v-status').textContent()).toBe("Aperçu d'impression A4 envoyé vers l'imprimante.");
    await page.getByTestId('fermer-apercu').click();
  });

  test('the correction opens once the module is passed', async () => {
    await page.getByTestId(`corrige-pdf-${module1.id}`).click();
    const visualiseur = page.getByTestId('visualiseur-a4-interne');
    await expect.poll(() => visualiseur.textContent()).toContain('CORR-TVX-MODULE1');
    expect(await visualiseur.textContent()).toContain('Note validée : 16/20');
    await page.getByTestId('fermer-apercu').click();
  });

  test('the five modules passed give the diploma', async () => {
    for (const module of modulesMetier.slice(1)) {
      await page.getByTestId(`evaluer-${module.id}`).click();
      await repondre(module, 5);
    }
    await expect.poll(() => page.getByTestId('ecran-formation').textContent()).toContain('Progression : 5 module(s) réussi(s) sur 5');
    await capturer('bureau-formation-reussie');
    await page.getByTestId('ouvrir-diplome-officiel').click();
    await page.getByTestId('visualiseur-a4-interne').waitFor();
    expect(await nomDansLeCadre()).toEqual({ texte: APPRENANT, deborde: false, dedans: true });
    const { nomFichier, pages, texte } = await enregistrerTitre('diplome');
    expect(nomFichier).toMatch(/^Diplome-TALMOR-DIPL-TVX-\d{4}\.pdf$/);
    expect(pages).toBe(1);
    for (const attendu of ['DIPLÔME OFFICIEL TALMOR DE FIN DE FORMATION', APPRENANT, 'Intégralité des 5 modules métier', 'Le Manager']) {
      expect(texte).toContain(attendu);
    }
    await page.getByTestId('fermer-apercu').click();
  });

  test.each(Object.entries(TAILLES))('at %s size the screen and the diploma stay within the window', async (nom, taille) => {
    await page.setViewportSize(taille);
    await page.getByTestId('ecran-formation').waitFor();
    await page.getByTestId(`evaluer-${module1.id}`).click();
    await capturer(`${nom}-formation`);
    expect(await debordement()).toBeLessThanOrEqual(0);
    await page.getByRole('button', { name: 'Annuler' }).click();
    await page.getByTestId('ouvrir-diplome-officiel').click();
    await page.getByTestId('visualiseur-a4-interne').waitFor();
    await page.waitForTimeout(300);
    expect(await nomDansLeCadre()).toEqual({ texte: APPRENANT, deborde: false, dedans: true });
    await capturer(`${nom}-diplome`);
    await page.screenshot({ path: join(CAPTURES, `${nom}-diplome-fenetre.png`) });
    expect(await boutonsEnTeteEntiers()).toBe(true);
    expect(await debordement()).toBeLessThanOrEqual(0);
    await page.getByTestId('fermer-apercu').click();
  });

  test('the screen in the dark theme', async () => {
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'sombre'));
    await page.getByTestId(`evaluer-${module1.id}`).click();
    await page.screenshot({ path: join(CAPTURES, 'bureau-formation-sombre.png') });
    await page.getByRole('button', { name: 'Annuler' }).click();
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'clair'));
  });

  test.each([
    ['portrait', APPRENANT],
    ['landscape', `${APPRENANT} ${APPRENANT}`],
  ] as const)('the print page in %s keeps the whole name on one sheet', async (orientation, apprenant) => {
    const impression = await page.context().newPage();
    const html = construireHtmlTitre({ ...DEMANDE_IMPRESSION, apprenant, orientation });
    await impression.setContent(html);
    const nom = await impression.evaluate(() => {
      const element = document.querySelector<HTMLElement>('.nom')!;
      return { texte: element.textContent, deborde: element.scrollWidth > element.clientWidth };
    });
    expect(nom).toEqual({ texte: apprenant, deborde: false });
    const fichier = join(CAPTURES, `impression-${orientation}.pdf`);
    await impression.pdf({ path: fichier, preferCSSPageSize: true, printBackground: true });
    await impression.close();
    execFileSync('pdftoppm', ['-r', '60', '-png', fichier, join(CAPTURES, `impression-${orientation}`)]);
    expect(execFileSync('pdfinfo', [fichier], { encoding: 'utf8' })).toMatch(/Pages:\s+1\n/);
    const texte = execFileSync('pdftotext', [fichier, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
    expect(texte.replace(/[\s-]/g, '')).toContain(apprenant.replace(/[\s-]/g, ''));
    expect(texte).toContain('avec la note vérifiée de 16/20.');
  });

  test('no console error on the whole road', () => {
    expect(route.erreurs).toEqual([]);
  });
});
