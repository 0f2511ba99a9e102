import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import { copyFile, mkdir, readFile } from 'node:fs/promises';
import type { AddressInfo } from 'node:net';
import { join, resolve } from 'node:path';
import nacl from 'tweetnacl';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { configApplication, hoteSiteEditeur } from '../web/foundation/configuration/configApplication';
import { texteSigneManifeste, type ManifesteMiseAJour } from '../web/foundation/maj/manifeste';
import { chiffrerSauvegarde, type ContenuSauvegarde } from '../web/foundation/sauvegarde/sauvegarde';
import { BASE, lireTable } from './essais/basePage';
import { creerProprietaire, imprimerDepuisVisualiseur, TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The owner's administration roads on the built page, as a new user takes them:
// the organisation's identity and logo, an encrypted backup restored into a fresh
// browser profile, a tampered journal entry found by the chain check, and the
// updates screen against a manifest served on loopback and signed with the
// tests' own key.
const PIN = '246810';
const PHRASE = 'ma phrase de sauvegarde';
const captures = process.env.TALMOR_CAPTURES;
// Key derivation, hashing and the store take their time on a loaded machine.
const ATTENTE = { timeout: 20_000 };
const racine = resolve(import.meta.dirname, '..');

const route = routeChromium();

const nouveauProfil = () => route.nouvellePage({ viewport: TAILLES.bureau, acceptDownloads: true });

async function capturer(page: Page, nom: string) {
  if (!captures) return;
  await mkdir(captures, { recursive: true });
  const taille = page.viewportSize();
  for (const [libelle, dimensions] of Object.entries(TAILLES)) {
    await page.setViewportSize(dimensions);
    await page.waitForTimeout(200);
    await page.screenshot({ path: join(captures, `${nom}-${libelle}.png`), fullPage: true });
  }
  // The dark theme once, at the desktop size.
  await page.setViewportSize(TAILLES.bureau);
  const theme = await page.evaluate(() => document.documentElement.getAttribute('data-theme'));
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'sombre'));
  await page.waitForTimeout(150);
  await page.screenshot({ path: join(captures, `${nom}-bureau-sombre.png`), fullPage: true });
  await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t ?? 'clair'), theme);
  if (taille) await page.setViewportSize(taille);
}

const parSequence = (entrees: Record<string, unknown>[]) => [...entrees].sort((a, b) => Number(a.sequence) - Number(b.sequence));

async function ouvrirParametres(page: Page) {
  await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('ecran-parametres').waitFor();
}

/** The shell document open in the viewer, found by its title. */
const visualiseurDocument = (page: Page, titre: string) => page.getByRole('dialog', { name: `Visualiseur PDF A4 : ${titre}` });

/** Saves the open document's PDF (a download in a plain browser) and gives its file name, text and images. */
async function enregistrerPdf(visualiseur: Locator) {
  const page = visualiseur.page();
  const [telechargement] = await Promise.all([page.waitForEvent('download'), visualiseur.getByTestId('apercu-telecharger-pdf').click()]);
  const chemin = await telechargement.path();
  // Kept beside the screenshots, to be looked at as well.
  if (captures) await copyFile(chemin, join(captures, telechargement.suggestedFilename()));
  const images = execFileSync('pdfimages', ['-list', chemin], { encoding: 'utf8' })
    .split('\n')
    .slice(2)
    .filter((ligne) => ligne.trim() !== '')
    .map((ligne) => ligne.trim().split(/\s+/));
  return {
    nom: telechargement.suggestedFilename(),
    texte: execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' '),
    // pdfimages -list: page, num, type, width, height...
    images: images.filter((colonnes) => colonnes[2] === 'image').map((colonnes) => `${colonnes[3]}x${colonnes[4]}`),
  };
}

const messageParametres = (page: Page) => page.getByTestId('message-parametres').locator('span').first().textContent();

describe("l'identité, la sauvegarde et le journal", () => {
  let premier: Page;
  let second: Page;
  let fichierSauvegarde: string;

  test("le nom et le logo de l'organisation changent et restent après un rechargement", async () => {
    premier = await nouveauProfil();
    await creerProprietaire(premier, route.url, { identifiant: 'Awa', pin: PIN, structure: 'Ferme Kaya' });
    await ouvrirParametres(premier);
    await premier.getByTestId('param-nom-org').fill('Ferme des Collines');
    await premier.getByTestId('btn-sauver-structure').click();
    await expect.poll(() => messageParametres(premier), ATTENTE).toBe('Identité et préférences documentaires enregistrées.');

    // A text file named like an image is refused by its bytes.
    await premier.getByTestId('importer-logoDataUrl').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: Buffer.from('<svg/>') });
    await expect.poll(() => messageParametres(premier), ATTENTE).toMatch(/^Ce fichier n'est pas une image PNG, JPEG ou WebP/);
    await premier.getByTestId('importer-logoDataUrl').setInputFiles(resolve(racine, 'web/public/icon-192.png'));
    await expect.poll(() => messageParametres(premier), ATTENTE).toBe('Visuel importé et activé pour vos documents A4.');
    expect(await premier.getByLabel('Afficher mon logo sur les PDF').isChecked()).toBe(true);
    await capturer(premier, 'parametres');

    await premier.reload();
    await premier.getByTestId('bouton-parametres').waitFor();
    await ouvrirParametres(premier);
    expect(await premier.getByTestId('param-nom-org').inputValue()).toBe('Ferme des Collines');
    expect(await premier.getByAltText('Aperçu logo').getAttribute('src')).toMatch(/^data:image\/png;base64,iVBORw0KGgo/);
    const [structure] = (await lireTable(premier, 'parametres')).filter((ligne) => ligne.cle === 'structure');
    expect(structure.valeur).toMatchObject({ nomOrganisme: 'Ferme des Collines', afficherLogo: true });
  });

  test('une sauvegarde chiffrée est créée avec les exemples', async () => {
    await premier.getByTestId('btn-generer-exemples').click();
    await expect.poll(() => messageParametres(premier), ATTENTE).toMatch(/^\d+ exemples créés\.$/);
    await premier.getByTestId('btn-exporter-sauvegarde').click();
    await premier.getByTestId('input-phrase-sauvegarde').fill('court');
    await premier.getByTestId('confirmer-sauvegarde').click();
    expect(await premier.getByTestId('erreur-sauvegarde').textContent()).toBe('La phrase secrète doit contenir au moins 6 caractères.');
    await premier.getByTestId('input-phrase-sauvegarde').fill(PHRASE);
    await capturer(premier, 'sauvegarde-export');
    const [telechargement] = await Promise.all([premier.waitForEvent('download'), premier.getByTestId('confirmer-sauvegarde').click()]);
    expect(telechargement.suggestedFilename()).toMatch(/^tvx-sauvegarde-\d+\.talmor\.json$/);
    fichierSauvegarde = await telechargement.path();
    await expect.poll(() => messageParametres(premier), ATTENTE).toMatch(/^Sauvegarde chiffrée AES-256-GCM créée\. Fichier « tvx-sauvegarde-\d+\.talmor\.json » téléchargé\.$/);
    const enveloppe = JSON.parse(await readFile(fichierSauvegarde, 'utf8'));
    expect(enveloppe).toMatchObject({ algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: 600_000 });
    expect(JSON.stringify(enveloppe)).not.toContain('Ferme des Collines');
  });

  test("la synthèse montre le nom et le logo dans le visualiseur et dans son PDF", async () => {
    await premier.getByTestId('nav-accueil').click();
    await premier.getByTestId('btn-pdf-synthese-accueil').click();
    const visualiseur = visualiseurDocument(premier, 'Rapport de synthèse — Ferme des Collines');
    await visualiseur.waitFor();
    const entete = visualiseur.getByTestId('doc-a4-header-3col');
    expect(await entete.textContent()).toContain('Ferme des Collines');
    const logo = entete.getByAltText('Logo entreprise');
    expect(await logo.getAttribute('src')).toMatch(/^data:image\/png;base64,iVBORw0KGgo/);
    await expect.poll(() => logo.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth), ATTENTE).toBe(192);
    const total = await visualiseur.locator('tfoot').textContent();
    expect(total).toMatch(/^TOTAL GÉNÉRAL\d+$/);
    await capturer(premier, 'synthese');

    const pdf = await enregistrerPdf(visualiseur);
    expect(pdf.nom).toBe('Synthese-tvx-portrait.pdf');
    expect(pdf.texte).toContain('Ferme des Collines');
    expect(pdf.texte).toContain('RAPPORT DE SYNTHÈSE — FERME DES COLLINES');
    expect(pdf.images).toContain('192x192');
    await expect.poll(() => visualiseur.locator('.talmor-doc-v-status').textContent(), ATTENTE).toBe(
      'Fichier « Synthese-tvx-portrait.pdf » téléchargé.',
    );

    await visualiseur.getByTestId('orientation-apercu-landscape').click();
    expect((await enregistrerPdf(visualiseur)).nom).toBe('Synthese-tvx-landscape.pdf');
    await visualiseur.getByTestId('fermer-apercu').click();
    await visualiseur.waitFor({ state: 'detached' });
  });

  test("restaurée dans un profil neuf : mêmes fiches et identité, comptes et journal de cet ordinateur intacts, la restauration journalisée", async () => {
    second = await nouveauProfil();
    await creerProprietaire(second, route.url, { identifiant: 'Bintou', pin: PIN, structure: 'Autre ferme' });
    const comptesAvant = await lireTable(second, 'comptes');
    const journalAvant = parSequence(await lireTable(second, 'journal'));
    await ouvrirParametres(second);
    await second.getByTestId('input-restaurer-sauvegarde').setInputFiles(fichierSauvegarde);
    await second.getByTestId('input-phrase-sauvegarde').fill('mauvaise phrase');
    await second.getByTestId('confirmer-sauvegarde').click();
    await expect.poll(() => second.getByTestId('erreur-sauvegarde').textContent(), ATTENTE).toBe(
      'Phrase secrète incorrecte ou fichier de sauvegarde invalide.',
    );
    await second.getByTestId('input-phrase-sauvegarde').fill(PHRASE);
    await second.getByTestId('confirmer-sauvegarde').click();
    const apercu = second.getByTestId('apercu-restauration');
    await apercu.waitFor();
    expect(await apercu.textContent()).toContain("par celle de « Ferme des Collines »");
    await capturer(second, 'sauvegarde-confirmation');
    await second.getByTestId('confirmer-restauration').click();
    await expect.poll(() => messageParametres(second), ATTENTE).toMatch(/^Sauvegarde restaurée : 5 module\(s\), \d+ fiche\(s\)\.$/);

    for (const table of ['parcelles_terres_vives', 'recoltes_terres_vives', 'ventes_tresorerie_terres_vives']) {
      const ids = (liste: Record<string, unknown>[]) => liste.map((fiche) => fiche.id).sort();
      expect(ids(await lireTable(second, table))).toEqual(ids(await lireTable(premier, table)));
    }
    const [structure] = (await lireTable(second, 'parametres')).filter((ligne) => ligne.cle === 'structure');
    expect(structure.valeur).toMatchObject({ nomOrganisme: 'Ferme des Collines', afficherLogo: true });
    expect(await second.getByTestId('param-nom-org').inputValue()).toBe('Ferme des Collines');
    expect(await lireTable(second, 'comptes')).toEqual(comptesAvant);
    const journalApres = parSequence(await lireTable(second, 'journal'));
    expect(journalApres.slice(0, journalAvant.length)).toEqual(journalAvant);
    expect(journalApres.slice(journalAvant.length).map((e) => [e.utilisateur, e.action])).toEqual([['Bintou', 'RESTAURATION_SAUVEGARDE']]);
  });

  test("une entrée du journal altérée dans IndexedDB est signalée à sa position", async () => {
    await second.getByTestId('nav-journal').click();
    await second.getByTestId('ecran-journal').waitFor();
    await second.getByTestId('btn-verifier-journal').click();
    const total = (await lireTable(second, 'journal')).length;
    await expect.poll(() => second.getByTestId('resultat-journal').textContent(), ATTENTE).toBe(`Chaîne SHA-256 intacte (${total} entrées).`);
    await capturer(second, 'journal');

    const position = total - 2;
    await second.evaluate(
      ([base, sequence]) =>
        new Promise<void>((fini, echec) => {
          const ouverture = indexedDB.open(base);
          ouverture.onsuccess = () => {
            const transaction = ouverture.result.transaction('journal', 'readwrite');
            const table = transaction.objectStore('journal');
            const lecture = table.index('sequence').get(sequence);
            lecture.onsuccess = () => table.put({ ...lecture.result, utilisateur: 'intrus' });
            transaction.oncomplete = () => {
              ouverture.result.close();
              fini();
            };
            transaction.onerror = () => echec(transaction.error);
          };
        }),
      [BASE, position + 1] as const,
    );
    await second.getByTestId('btn-verifier-journal').click();
    await expect.poll(() => second.getByTestId('resultat-journal').textContent(), ATTENTE).toBe(`Anomalie détectée à l'index ${position}.`);

    // The journal's document carries the check's sentence and a longer piece of each hash.
    await second.getByTestId('btn-pdf-journal').click();
    const visualiseur = visualiseurDocument(second, "Journal d'audit chaîné SHA-256");
    await visualiseur.waitFor();
    expect(await visualiseur.getByText(`Anomalie détectée à l'index ${position}.`).count()).toBe(1);
    expect(await visualiseur.locator('tbody tr').first().locator('td').last().textContent()).toMatch(/^[0-9a-f]{16}$/);
    await capturer(second, 'journal-document');
    const pdf = await enregistrerPdf(visualiseur);
    expect(pdf.nom).toBe('Journal-Audit-SHA256-tvx-landscape.pdf');
    expect(pdf.texte).toContain("JOURNAL D'AUDIT CHAÎNÉ SHA-256");
    expect(pdf.texte).toContain('RESTAURATION_SAUVEGARDE');
    // Back closes the document and stays on the journal screen.
    await second.keyboard.press('Escape');
    await visualiseur.waitFor({ state: 'detached' });
    await second.getByTestId('ecran-journal').waitFor();
  });
});

describe("une identité mal formée restaurée d'une sauvegarde", () => {
  test("le visualiseur s'ouvre, imprime et enregistre son PDF ; les paramètres nomment les champs remplacés, même après un rechargement", async () => {
    const page = await nouveauProfil();
    await creerProprietaire(page, route.url, { identifiant: 'Mariam', pin: PIN });
    // As a backup from another program version or a hand-edited file could hold it.
    const contenu = {
      application: configApplication.identifiantPaquet,
      exporte_le: '2026-12-01T10:00:00.000Z',
      structure: { nomOrganisme: 'Ferme mal formée', niveaux: 'Direction', mentionsDroite: 42 },
      parcelles_terres_vives: [],
    } as unknown as ContenuSauvegarde;
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, 1_000);
    await ouvrirParametres(page);
    await page.getByTestId('input-restaurer-sauvegarde').setInputFiles({
      name: 'tvx-sauvegarde-1.talmor.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(enveloppe)),
    });
    await page.getByTestId('input-phrase-sauvegarde').fill(PHRASE);
    await page.getByTestId('confirmer-sauvegarde').click();
    await page.getByTestId('confirmer-restauration').click();
    const avis =
      "Identité : valeur illisible remplacée par la valeur par défaut pour « Niveaux de l'organisation », « Mentions en-tête A4 ». " +
      "Vérifiez puis enregistrez l'identité.";
    await expect.poll(() => messageParametres(page), ATTENTE).toBe(`Sauvegarde restaurée : 1 module(s), 0 fiche(s). ${avis}`);
    await capturer(page, 'identite-mal-formee-parametres');

    await page.getByTestId('nav-accueil').click();
    await page.getByTestId('btn-pdf-synthese-accueil').click();
    const visualiseur = visualiseurDocument(page, 'Rapport de synthèse — Ferme mal formée');
    await visualiseur.waitFor();
    expect(await visualiseur.getByTestId('doc-a4-header-3col').textContent()).toContain('Ferme mal formée');
    expect(await page.getByTestId('erreur-affichage').count()).toBe(0);
    await capturer(page, 'identite-mal-formee-visualiseur');
    await imprimerDepuisVisualiseur(page, 'Ferme mal formée');
    expect((await enregistrerPdf(visualiseur)).texte).toContain('Ferme mal formée');
    await visualiseur.getByTestId('fermer-apercu').click();

    // The file's row is stored as it came; every start-up reads it through the same check.
    await page.reload();
    await page.getByTestId('bouton-parametres').waitFor();
    await ouvrirParametres(page);
    expect(await messageParametres(page)).toBe(avis);
  });
});

describe('les mises à jour', () => {
  // The tests' own signing key stands in for the publisher's in the served page.
  const paire = nacl.sign.keyPair.fromSeed(new Uint8Array(32).fill(42));
  const clePublique = Buffer.from(paire.publicKey).toString('base64url');
  const installeur = Buffer.from('MZ installeur de test '.repeat(4_000));
  const empreinte = createHash('sha256').update(installeur).digest('hex');
  let serveurMaj: Server;
  let adresseMaj: string;
  let empreinteAnnoncee = 'f'.repeat(64);
  const requetes: string[] = [];
  let page: Page;

  function manifeste(): ManifesteMiseAJour {
    const champs: ManifesteMiseAJour = {
      ok: true,
      latest_version: '9.0.0',
      slug: 'terres-vives',
      version_code: 900,
      sha256_binaire: empreinteAnnoncee,
      statut_certification: 'CERTIFIEE_100_POURCENT',
      platform: 'web',
      filename: 'TALMOR_terres-vives_v9.0.0.exe',
      download_url: `${adresseMaj}/installeur.exe`,
      size_bytes: installeur.length,
    };
    const signature = nacl.sign.detached(new TextEncoder().encode(texteSigneManifeste(champs)), paire.secretKey);
    return { ...champs, signature_ed25519_v2: Buffer.from(signature).toString('base64url') };
  }

  beforeAll(async () => {
    serveurMaj = createServer((requete, reponse) => {
      requetes.push(requete.url ?? '');
      const entetes = { 'Access-Control-Allow-Origin': '*' };
      if (requete.url?.startsWith('/installeur.exe')) {
        reponse.writeHead(200, { ...entetes, 'Content-Type': 'application/octet-stream', 'Content-Length': installeur.length }).end(installeur);
      } else {
        reponse.writeHead(200, { ...entetes, 'Content-Type': 'application/json' }).end(JSON.stringify(manifeste()));
      }
    });
    await new Promise<void>((pret) => serveurMaj.listen(0, '127.0.0.1', pret));
    adresseMaj = `http://127.0.0.1:${(serveurMaj.address() as AddressInfo).port}`;

    page = await nouveauProfil();
    const contexte = page.context();
    // The publisher's address leads to the loopback server.
    await contexte.route(`https://${hoteSiteEditeur}/**`, async (route) => {
      const demande = new URL(route.request().url());
      const reponse = await route.fetch({ url: `${adresseMaj}${demande.pathname}${demande.search}` });
      await route.fulfill({ response: reponse });
    });
    // The served scripts carry the tests' public key in place of the publisher's.
    await contexte.route('**/assets/*.js', async (route) => {
      const reponse = await route.fetch();
      let corps = await reponse.text();
      for (const cle of configApplication.clesPubliquesBase64Url) corps = corps.split(cle).join(clePublique);
      await route.fulfill({ response: reponse, body: corps });
    });
    await creerProprietaire(page, route.url, { identifiant: 'Awa', pin: PIN, structure: 'Ferme Kaya' });
  });

  afterAll(async () => {
    await new Promise((fin) => serveurMaj?.close(fin));
  });

  test("aucune requête avant le bouton ; la vérification trouve la version signée ; un mauvais condensat est refusé au téléchargement", async () => {
    await page.getByTestId('nav-mises-a-jour').click();
    await page.getByTestId('ecran-mises-a-jour').waitFor();
    expect(requetes).toEqual([]);
    expect(await page.getByTestId('maj-version-actuelle').locator('..').textContent()).toMatch(/ · 100 % hors ligne par défaut$/);
    await page.getByTestId('btn-verifier-mises-a-jour').click();
    const carte = page.getByTestId('carte-maj-disponible');
    await carte.waitFor();
    expect(requetes[0]).toMatch(/^\/wp-json\/talmor\/v2\/update\/manifest\?app=terres-vives&current=2\.2\.0&platform=web$/);
    expect(await carte.textContent()).toContain('Nouvelle version 9.0.0 prête à installer');
    expect(await page.getByTestId('statut-verification-maj').textContent()).toMatch(/^Nouvelle version 9\.0\.0 disponible et vérifiée\./);
    await capturer(page, 'mises-a-jour');

    await page.getByTestId('btn-installer-maj').click();
    await expect.poll(() => page.getByTestId('erreur-maj').textContent(), ATTENTE).toContain(
      'Contrôle de sécurité refusé : le fichier reçu a été endommagé sur le réseau et a été supprimé. Vos données sont intactes.',
    );
    expect(requetes.filter((r) => r === '/installeur.exe')).toHaveLength(1);
    await capturer(page, 'mises-a-jour-refus');
  });

  test('avec le bon condensat, une nouvelle vérification puis le téléchargement vérifié', async () => {
    empreinteAnnoncee = empreinte;
    await page.getByTestId('btn-verifier-mises-a-jour').click();
    await expect.poll(() => page.getByTestId('erreur-maj').count(), ATTENTE).toBe(0);
    // The new manifest has been read once the card shows its digest.
    await expect.poll(() => page.getByTestId('carte-maj-disponible').textContent(), ATTENTE).toContain(empreinte.slice(0, 16));
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('btn-installer-maj').click()]);
    expect(telechargement.suggestedFilename()).toBe('TALMOR_terres-vives_v9.0.0.exe');
    expect((await readFile(await telechargement.path())).equals(installeur)).toBe(true);
    await expect.poll(() => page.getByTestId('statut-verification-maj').textContent(), ATTENTE).toBe(
      "Fichier de mise à jour v9.0.0 vérifié (SHA-256 conforme) et enregistré. Ouvrez-le pour terminer l'installation sans perdre vos données.",
    );
    expect(await page.getByTestId('barre-progression-maj').textContent()).toContain('100 %');
  });
});

test('aucune erreur dans la console', () => {
  expect(route.erreurs).toEqual([]);
});
