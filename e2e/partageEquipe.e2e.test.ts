import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import jsQR from 'jsqr';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { lireTable } from './essais/basePage';
import { HarnaisLan } from './essais/harnaisLan';
import { creerParcelle } from './essais/collaborateurLan';
import { creerProprietaire, TAILLES } from './essais/pageApplication';
import { brancherPontHarnais, type PontHarnais } from './essais/pontHarnais';
import { routeChromium } from './essais/routeChromium';

// The owner's sharing road on the built page, as a new user takes it: the owner's
// page runs in Chromium with a test-only bridge to the real LAN server (the
// harness, on loopback), which serves the same built page to the collaborator's
// browser. The steps share one server and run in order.
const ATTENTE = { timeout: 20_000 };
const captures = process.env.TALMOR_CAPTURES;
const PARCELLES = modulesMetier[0];
const dist = process.env.TALMOR_DIST ?? resolve(import.meta.dirname, '..', 'dist');

// A collaborator's page reports refused LAN requests (a stopped server) in the console by itself.
const route = routeChromium({ servir: { dist }, erreursIgnorees: /Failed to load resource/ });
let dossier: string;
let harnais: HarnaisLan;
let pont: PontHarnais;
let patron: Page;
let collaborateur: Page;
let code = '';

async function capturer(page: Page, nom: string) {
  if (!captures) return;
  await mkdir(captures, { recursive: true });
  const taille = page.viewportSize();
  for (const [libelle, dimensions] of Object.entries(TAILLES)) {
    await page.setViewportSize(dimensions);
    await page.waitForTimeout(250);
    await page.screenshot({ path: join(captures, `${nom}-${libelle}.png`), fullPage: true });
  }
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'sombre'));
  await page.waitForTimeout(150);
  await page.screenshot({ path: join(captures, `${nom}-bureau-sombre.png`), fullPage: true });
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'clair'));
  if (taille) await page.setViewportSize(taille);
}

/** The link the invitation's QR code carries, read from the pixels the page drew. */
async function lireQrCode(page: Page): Promise<string> {
  const { largeur, pixels } = await page.getByTestId('qr-invitation-wifi').evaluate(async (image: HTMLImageElement) => {
    const source = new Image();
    source.src = image.src;
    await source.decode();
    const toile = document.createElement('canvas');
    toile.width = 400;
    toile.height = 400;
    const dessin = toile.getContext('2d') as CanvasRenderingContext2D;
    dessin.fillStyle = '#ffffff';
    dessin.fillRect(0, 0, 400, 400);
    dessin.drawImage(source, 0, 0, 400, 400);
    return { largeur: 400, pixels: Array.from(dessin.getImageData(0, 0, 400, 400).data) };
  });
  const lu = jsQR(Uint8ClampedArray.from(pixels), largeur, largeur);
  if (!lu) throw new Error('QR Code illisible');
  return lu.data;
}

/** Opens the record's form from the desktop list and types a new name, without saving. */
async function modifierNom(page: Page, ancien: string, nouveau: string) {
  await page.locator('tr', { hasText: ancien }).getByRole('button', { name: /Modifier/ }).click();
  await page.getByRole('heading', { name: `Modifier — ${PARCELLES.objetCentral}` }).waitFor(ATTENTE);
  await page.locator('#f-nom_parcelle').fill(nouveau);
}

async function ouvrirParcelles(page: Page) {
  await page.getByTestId(`nav-${PARCELLES.id}`).first().click();
  await page.getByRole('heading', { name: PARCELLES.nom }).waitFor(ATTENTE);
}

/** The plot names in the LAN server's shared copy, read with the collaborator's session. */
const nomsSurServeur = () =>
  collaborateur.evaluate(async (table) => {
    const jeton = sessionStorage.getItem('talmor-wifi-secondary-token') ?? '';
    const reponse = await fetch('/api/wifi/snapshot', { headers: { Authorization: `Bearer ${jeton}` } });
    const copie = (await reponse.json()) as { tables?: Record<string, { nom_parcelle?: string }[]> };
    return (copie.tables?.[table] ?? []).map((fiche) => fiche.nom_parcelle ?? '');
  }, PARCELLES.table);

const fichePatron = async (nomParcelle: string) =>
  (await lireTable(patron, PARCELLES.table)).find((fiche) => fiche.nom_parcelle === nomParcelle);

/** Holds the owner's next sharing cycle at its pull; resolves, once it is held, with its release. */
async function tenirTirage(): Promise<() => void> {
  let liberer: () => void = () => undefined;
  await new Promise<void>((tenu) => {
    pont.avantTirage = () => {
      pont.avantTirage = undefined;
      tenu();
      return new Promise<void>((reprendre) => (liberer = reprendre));
    };
  });
  return liberer;
}

/** Resolves once the owner's page has pulled `nombre` more times. */
async function attendreTirages(nombre: number): Promise<void> {
  let tirages = 0;
  pont.avantTirage = async () => void (tirages += 1);
  await expect.poll(() => tirages, ATTENTE).toBeGreaterThanOrEqual(nombre);
  pont.avantTirage = undefined;
}

/** The owner invites `nom` with `role` and lets in the browser that joins with the code, on a device of its own. */
async function rejoindreParAccord(nom: string, role: string, viewport: { width: number; height: number }): Promise<Page> {
  await patron.getByTestId('nav-equipe').click();
  await patron.getByTestId('collab-nom').fill(nom);
  await patron.getByTestId('collab-role').selectOption(role);
  await patron.getByTestId('btn-creer-collab').click();
  await patron.getByText(`Invitation prête pour ${nom}`, { exact: false }).waitFor(ATTENTE);
  const codeInvitation = (await patron.getByTestId('code-invitation-genere').textContent()) ?? '';
  const page = await route.nouvellePage({ viewport });
  await page.goto(`http://127.0.0.1:${pont.port}/rejoindre-equipe?invite=${codeInvitation}&express=1`);
  await page.getByTestId('btn-verifier-invitation-wifi').click();
  await patron.getByTestId('btn-accepter-demande-wifi').click(ATTENTE);
  await page.getByTestId('banniere-wifi-secondaire').waitFor(ATTENTE);
  return page;
}

/** The collaborators' writes the owner's store set aside. */
const ecrituresEcartees = async () => (await lireTable(patron, 'meta')).find((ligne) => ligne.cle === 'ecritures_wifi_ecartees')?.valeur;

/** The team screen names the one set-aside write with its writer and reason; the owner then clears the list. */
async function effacerEcarteeVue(auteur: string, raison: string, capture: string): Promise<void> {
  await patron.getByTestId('nav-equipe').click();
  expect(await patron.getByTestId('bloc-ecritures-ecartees').textContent(ATTENTE)).toContain(`par ${auteur} : ${raison}.`);
  await capturer(patron, capture);
  await patron.getByTestId('btn-effacer-ecritures-ecartees').click();
  await patron.getByTestId('bloc-ecritures-ecartees').waitFor({ state: 'detached', ...ATTENTE });
}

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'talmor-partage-'));
  harnais = HarnaisLan.lancer(join(dossier, 'etat'), dist);
  const contexte = await route.nouveauContexte({ viewport: TAILLES.bureau });
  pont = await brancherPontHarnais(contexte, harnais);
  patron = await route.nouvellePage(contexte);
});

afterAll(async () => {
  await harnais?.fermer();
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

test('le propriétaire crée son compte, active le partage et invite un collaborateur en mode rapide', async () => {
  await creerProprietaire(patron, route.url, { identifiant: 'koffi', pin: '246810', structure: 'Ferme Kaya' });
  await patron.getByTestId('nav-equipe').click(ATTENTE);
  await expect.poll(() => patron.getByTestId('badge-serveur-wifi').textContent()).toBe('Partage arrêté');

  await patron.getByTestId('btn-toggle-wifi').click();
  await patron.getByText("Partage d'équipe Wi-Fi actif. Invitez un collaborateur ci-dessous", { exact: false }).waitFor(ATTENTE);
  expect(await patron.getByTestId('badge-serveur-wifi').textContent()).toBe("Partage d'équipe actif");
  expect(pont.port).toBeGreaterThan(0);

  await patron.getByTestId('collab-nom').fill('Awa Diallo');
  await patron.getByTestId('collab-role').selectOption('operateur');
  await patron.getByTestId('btn-creer-collab').click();
  code = (await patron.getByTestId('code-invitation-genere').textContent(ATTENTE)) ?? '';
  expect(code).toMatch(/^\d{6}$/);
  await patron.getByText(`Invitation prête pour Awa Diallo : code ${code}`, { exact: false }).waitFor(ATTENTE);
  expect(await lireQrCode(patron)).toBe(`http://127.0.0.1:${pont.port}/rejoindre-equipe?invite=${code}&express=1`);
  await capturer(patron, 'equipe-invitation');
});

test('le collaborateur ouvre le lien du QR Code, demande à rejoindre ; le propriétaire accepte depuis la bannière', async () => {
  collaborateur = await route.nouvellePage({ viewport: TAILLES.tablette });
  await collaborateur.goto(`http://127.0.0.1:${pont.port}/rejoindre-equipe?invite=${code}&express=1`);
  await collaborateur.getByTestId('ecran-rejoindre-equipe').waitFor(ATTENTE);
  expect(await collaborateur.getByTestId('wifi-input-code').inputValue()).toBe(code);
  await collaborateur.getByTestId('btn-verifier-invitation-wifi').click();
  await collaborateur.getByTestId('bloc-attente-approbation-wifi').waitFor(ATTENTE);

  const banniere = patron.getByTestId('banniere-demandes-wifi');
  await banniere.waitFor(ATTENTE);
  expect(await banniere.textContent()).toContain("Awa Diallo (Opérateur · ");
  await capturer(patron, 'equipe-demande');
  await patron.getByTestId('btn-accepter-demande-wifi').click();
  await banniere.waitFor({ state: 'detached', ...ATTENTE });
  await patron.getByText("Awa Diallo est connecté à l'équipe : données et droits synchronisés.").waitFor(ATTENTE);
  await patron.getByText('Collaborateurs connectés (1)').waitFor(ATTENTE);

  await collaborateur.getByTestId('accueil').waitFor(ATTENTE);
  await capturer(patron, 'equipe-connecte');
  expect(route.erreurs).toEqual([]);
});

test('la parcelle créée par le collaborateur arrive chez le propriétaire : magasin, journal à son nom, liste ouverte', async () => {
  await ouvrirParcelles(patron);
  await ouvrirParcelles(collaborateur);
  await creerParcelle(collaborateur, 'Colline est', 'Enregistrement créé avec succès.', ATTENTE);
  // The owner's open list shows it without leaving the screen.
  await patron.locator('tr', { hasText: 'Colline est' }).waitFor(ATTENTE);
  const fiche = await fichePatron('Colline est');
  expect(fiche).toMatchObject({ version_enregistrement: 1, est_formation: false, superficie_hectares: 3 });
  const journal = await lireTable(patron, 'journal');
  expect(journal.filter((entree) => entree.cible === `${PARCELLES.table}:${fiche?.id}`)).toMatchObject([
    { utilisateur: 'awa_diallo', action: 'CREATION', details: 'version=1' },
  ]);
});

test('le propriétaire modifie la parcelle : le collaborateur voit la nouvelle version', async () => {
  await modifierNom(patron, 'Colline est', 'Colline est (piquetée)');
  await patron.getByRole('button', { name: 'Mettre à jour' }).click();
  await patron.locator('tr', { hasText: 'Colline est (piquetée)' }).waitFor(ATTENTE);
  await collaborateur.locator('tr', { hasText: 'Colline est (piquetée)' }).waitFor(ATTENTE);
  expect(await fichePatron('Colline est (piquetée)')).toMatchObject({ version_enregistrement: 2 });
});

test('une écriture sur une version dépassée ouvre la fenêtre de conflit chez le collaborateur', async () => {
  await modifierNom(collaborateur, 'Colline est (piquetée)', 'Colline est (clôturée)');
  // Meanwhile the owner changes the same plot: the collaborator's form now holds an old version.
  await modifierNom(patron, 'Colline est (piquetée)', 'Colline est (drainée)');
  await patron.getByRole('button', { name: 'Mettre à jour' }).click();
  await patron.locator('tr', { hasText: 'Colline est (drainée)' }).waitFor(ATTENTE);
  // The owner's change reaches the server with the next snapshot.
  await expect.poll(nomsSurServeur, ATTENTE).toContain('Colline est (drainée)');
  await collaborateur.getByRole('button', { name: 'Mettre à jour' }).click();
  const modale = collaborateur.getByTestId('modal-conflits-sync');
  await modale.waitFor(ATTENTE);
  expect(await modale.textContent()).toContain('Colline est (drainée)');
  if (captures) await collaborateur.screenshot({ path: join(captures, 'conflit-collaborateur-tablette.png'), fullPage: false });
  await collaborateur.getByTestId('conflit-prendre-distant').click();
  await modale.waitFor({ state: 'detached', ...ATTENTE });
  await collaborateur.locator('tr', { hasText: 'Colline est (drainée)' }).waitFor(ATTENTE);
  expect(await fichePatron('Colline est (drainée)')).toMatchObject({ version_enregistrement: 3 });
  expect(await fichePatron('Colline est (clôturée)')).toBeUndefined();
});

test('une écriture acceptée sur la copie d’avant un changement du propriétaire est mise de côté chez lui ; une écriture à jour est appliquée', async () => {
  await creerParcelle(collaborateur, 'Plateau sud', 'Enregistrement créé avec succès.', ATTENTE);
  await patron.locator('tr', { hasText: 'Plateau sud' }).waitFor(ATTENTE);
  const publiee = await fichePatron('Colline est (drainée)');
  // The owner's change stays on this computer while its cycle is held at the pull.
  const liberer = await tenirTirage();
  await modifierNom(patron, 'Colline est (drainée)', 'Colline est (fauchée)');
  await patron.getByRole('button', { name: 'Mettre à jour' }).click();
  await patron.locator('tr', { hasText: 'Colline est (fauchée)' }).waitFor(ATTENTE);
  // The server still holds the published version: it takes both of the collaborator's writes.
  for (const [ancien, nouveau] of [['Colline est (drainée)', 'Colline est (irriguée)'], ['Plateau sud', 'Plateau sud (labouré)']]) {
    await modifierNom(collaborateur, ancien, nouveau);
    await collaborateur.getByRole('button', { name: 'Mettre à jour' }).click();
    await expect.poll(nomsSurServeur, ATTENTE).toContain(nouveau);
  }
  // The collaborator edits her own version again, her form opened before the owner's comes back.
  await modifierNom(collaborateur, 'Colline est (irriguée)', 'Colline est (irriguée et bornée)');
  liberer();

  await patron.locator('tr', { hasText: 'Plateau sud (labouré)' }).waitFor(ATTENTE);
  // One version above the set-aside write's, so that her next save meets a conflict on the server.
  expect(await fichePatron('Colline est (fauchée)')).toMatchObject({ version_enregistrement: 5 });
  expect(await fichePatron('Colline est (irriguée)')).toBeUndefined();
  const raison = `la fiche ${PARCELLES.objetCentral} « ${publiee?.code_parcelle} » a été modifiée sur cet ordinateur entre-temps ; la version de cet ordinateur est gardée`;
  // The write as the real server handed it over, naming the published version it replaced.
  expect(await ecrituresEcartees()).toMatchObject([
    { auteur: 'awa_diallo', raison, mutation: { op_uuid_remplace: publiee?.op_uuid, record: { nom_parcelle: 'Colline est (irriguée)' } } },
  ]);
  const journal = async () => (await lireTable(patron, 'journal')).filter((entree) => entree.action === 'ECRITURE_WIFI_ECARTEE');
  expect(await journal()).toMatchObject([{ utilisateur: 'awa_diallo', cible: `${PARCELLES.table}:${publiee?.id}`, details: raison }]);
  // The owner's version goes back to the server and to the collaborator; the set-aside write is handed over once.
  await expect.poll(nomsSurServeur, ATTENTE).toContain('Colline est (fauchée)');
  await collaborateur.getByRole('button', { name: 'Mettre à jour' }).click();
  const modale = collaborateur.getByTestId('modal-conflits-sync');
  expect(await modale.textContent(ATTENTE)).toContain('Colline est (fauchée)');
  await modale.getByTestId('conflit-prendre-distant').click();
  await collaborateur.locator('tr', { hasText: 'Colline est (fauchée)' }).waitFor(ATTENTE);
  await attendreTirages(2);
  expect(await ecrituresEcartees()).toHaveLength(1);
  expect(await journal()).toHaveLength(1);

  await effacerEcarteeVue('awa_diallo', raison, 'equipe-ecriture-ecartee');
  expect(route.erreurs).toEqual([]);
});

test('une suppression acceptée sur la copie d’avant un changement du propriétaire est mise de côté chez lui ; une suppression à jour est appliquée', async () => {
  // A manager on a tablet of her own: deleting is for her role, not for the operator's.
  const fatou = await rejoindreParAccord('Fatou Sow', 'gestionnaire', TAILLES.tablette);

  await ouvrirParcelles(patron);
  for (const nom of ['Verger ouest', 'Bas-fond sud']) await creerParcelle(patron, nom, 'Enregistrement créé avec succès.', ATTENTE);
  await ouvrirParcelles(fatou);
  await fatou.locator('tr', { hasText: 'Bas-fond sud' }).waitFor(ATTENTE);
  const publiee = await fichePatron('Verger ouest');
  // The owner's change stays on this computer while its cycle is held at the pull.
  const liberer = await tenirTirage();
  await modifierNom(patron, 'Verger ouest', 'Verger ouest (taillé)');
  await patron.getByRole('button', { name: 'Mettre à jour' }).click();
  await patron.locator('tr', { hasText: 'Verger ouest (taillé)' }).waitFor(ATTENTE);
  // The server still holds the published copy: it takes both of her deletes.
  for (const nom of ['Verger ouest', 'Bas-fond sud']) await fatou.locator('tr', { hasText: nom }).getByRole('checkbox').check();
  await fatou.getByRole('button', { name: 'Supprimer (2)' }).click();
  await fatou.getByRole('dialog', { name: 'Confirmer la suppression' }).getByRole('button', { name: 'Confirmer la suppression' }).click();
  await fatou.getByRole('status').getByText('2 élément(s) supprimé(s) définitivement.').waitFor(ATTENTE);
  await expect.poll(nomsSurServeur, ATTENTE).not.toContain('Bas-fond sud');
  expect(await nomsSurServeur()).not.toContain('Verger ouest');
  liberer();

  // The fresh delete applies; the owner's changed plot stays.
  await patron.locator('tr', { hasText: 'Bas-fond sud' }).waitFor({ state: 'detached', ...ATTENTE });
  expect(await fichePatron('Bas-fond sud')).toBeUndefined();
  expect(await fichePatron('Verger ouest (taillé)')).toMatchObject({ id: publiee?.id, version_enregistrement: 2 });
  const raison = `la fiche ${PARCELLES.objetCentral} « ${publiee?.code_parcelle} » a été modifiée sur cet ordinateur entre-temps ; sa suppression n'est pas appliquée et la version de cet ordinateur est gardée`;
  // The delete as the real server handed it over, naming the published version it removed.
  expect(await ecrituresEcartees()).toMatchObject([{ auteur: 'fatou_sow', raison, mutation: { type: 'delete', id: publiee?.id, op_uuid_remplace: publiee?.op_uuid } }]);
  // Her two deletes leave her page in the list's order: the entries are compared in any order.
  const journal = async () =>
    (await lireTable(patron, 'journal'))
      .filter((entree) => entree.utilisateur === 'fatou_sow')
      .map((entree) => [entree.action, entree.cible, entree.details])
      .sort();
  expect(await journal()).toEqual([
    ['ECRITURE_WIFI_ECARTEE', `${PARCELLES.table}:${publiee?.id}`, raison],
    ['SUPPRESSION_GROUPEE', PARCELLES.table, 'nb=1'],
  ]);
  const marques = async () => ((await lireTable(patron, 'meta')).find((ligne) => ligne.cle === 'tombstones_sync')?.valeur as { id: string }[]).map((t) => t.id);
  expect(await marques()).not.toContain(publiee?.id);
  // The owner's version goes back to the server and to her tablet; the set-aside delete is handed over once.
  await expect.poll(nomsSurServeur, ATTENTE).toContain('Verger ouest (taillé)');
  await fatou.locator('tr', { hasText: 'Verger ouest (taillé)' }).waitFor(ATTENTE);
  await attendreTirages(2);
  expect(await ecrituresEcartees()).toHaveLength(1);
  expect(await journal()).toHaveLength(2);

  await effacerEcarteeVue('fatou_sow', raison, 'equipe-suppression-ecartee');
  await fatou.close();
  expect(route.erreurs).toEqual([]);
});

test.each([
  ['Prendre la version distante', 'conflit-prendre-distant', 'collaborateur'],
  ['Garder ma version locale', 'conflit-garder-local', 'proprietaire'],
  ['Reporter', undefined, 'collaborateur'],
] as const)(
  'le formulaire du propriétaire ouvert pendant qu’une modification du collaborateur arrive : « Mettre à jour » ouvre la fenêtre de conflit, « %s »',
  async (choix, testId, gagnant) => {
    const avant = (await lireTable(patron, PARCELLES.table)).find((fiche) => String(fiche.nom_parcelle).startsWith('Colline est'));
    const ancien = String(avant?.nom_parcelle);
    const nomCollaborateur = `Colline est (${choix.toLowerCase()})`;
    const entreesFiche = async () =>
      (await lireTable(patron, 'journal'))
        .filter((entree) => entree.cible === `${PARCELLES.table}:${avant?.id}`)
        .sort((a, b) => Number(a.sequence) - Number(b.sequence));

    // The owner's form opens on the stored version and changes the surface, not yet saved.
    await patron.getByTestId(`nav-${PARCELLES.id}`).first().click();
    await patron.locator('tr', { hasText: ancien }).getByRole('button', { name: /Modifier/ }).click();
    await patron.locator('#f-superficie_hectares').fill('7');
    // Meanwhile Awa renames the plot and the sharing cycle stores her version.
    await modifierNom(collaborateur, ancien, nomCollaborateur);
    await collaborateur.getByRole('button', { name: 'Mettre à jour' }).click();
    await expect.poll(() => fichePatron(nomCollaborateur), ATTENTE).toBeDefined();
    const sienne = await fichePatron(nomCollaborateur);
    const journal = await entreesFiche();

    await patron.getByRole('button', { name: 'Mettre à jour' }).click();
    const modale = patron.getByTestId('modal-conflits-sync');
    await modale.waitFor(ATTENTE);
    expect(await modale.textContent()).toContain('Conflit Wi-Fi (HTTP 409)');
    expect(await modale.textContent()).toContain(nomCollaborateur);
    await expect
      .poll(() => patron.locator('.talmor-alert-info').first().textContent())
      .toContain('Conflit détecté : choisissez la version dans la fenêtre de résolution.');
    // Nothing is written before the choice.
    expect(await fichePatron(nomCollaborateur)).toEqual(sienne);
    if (choix === 'Garder ma version locale') await capturer(patron, 'conflit-proprietaire');
    await (testId ? modale.getByTestId(testId) : modale.getByRole('button', { name: 'Reporter' })).click();
    await modale.waitFor({ state: 'detached', ...ATTENTE });

    if (testId === undefined) {
      // Put off, not dropped: the owner's typed surface waits in the store, and the line says so.
      const enAttente = async () => (await lireTable(patron, 'meta')).find((ligne) => ligne.cle === 'conflits_en_attente')?.valeur;
      expect(await enAttente()).toMatchObject([{ source: 'wifi', local: { superficie_hectares: 7 }, distant: { nom_parcelle: nomCollaborateur } }]);
      const ligne = patron.getByTestId('ligne-conflits-en-attente');
      expect(await ligne.textContent(ATTENTE)).toContain('1 conflit de synchronisation en attente de votre choix');
      await ligne.getByRole('button', { name: 'Choisir les versions' }).click();
      await modale.getByTestId('conflit-prendre-distant').click();
      await modale.waitFor({ state: 'detached', ...ATTENTE });
      await ligne.waitFor({ state: 'detached', ...ATTENTE });
      expect(await enAttente()).toBeUndefined();
    }
    if (gagnant === 'collaborateur') {
      expect(await fichePatron(nomCollaborateur)).toEqual(sienne);
      expect(await entreesFiche()).toEqual(journal);
    } else {
      const version = Number(sienne?.version_enregistrement) + 1;
      await expect.poll(() => fichePatron(ancien), ATTENTE).toMatchObject({ superficie_hectares: 7, version_enregistrement: version });
      const nouvelles = (await entreesFiche()).slice(journal.length);
      expect(nouvelles.map((entree) => [entree.utilisateur, entree.action, entree.details])).toEqual([
        ['koffi', 'CONFLIT_RESOLU_LOCAL', `version=${version}`],
      ]);
      // The kept version goes to the collaborators with the next snapshot.
      await collaborateur.locator('tr', { hasText: ancien }).waitFor(ATTENTE);
    }
    expect(route.erreurs).toEqual([]);
  },
);

test('un collaborateur qui se déconnecte le reste après un rechargement : il lui faut un nouveau code du patron', async () => {
  // A collaborator, on a phone of his own, joined by the owner's approval.
  const moussa = await rejoindreParAccord('Moussa Keita', 'operateur', TAILLES.telephone);

  await moussa.getByTestId('btn-deconnexion-wifi').click();
  const message = "Vous avez été déconnecté de l'équipe. Pour revenir, demandez au patron un nouveau code à 6 chiffres.";
  await expect.poll(() => moussa.getByTestId('erreur-rejoindre').textContent(), ATTENTE).toBe(message);
  await capturer(moussa, 'collaborateur-deconnecte');
  await moussa.reload();
  await moussa.getByTestId('ecran-rejoindre-equipe').waitFor(ATTENTE);
  expect(await moussa.getByTestId('banniere-wifi-secondaire').count()).toBe(0);
  const stocke = await moussa.evaluate(() => [localStorage.getItem('talmor-wifi-reconnect-v2'), localStorage.getItem('talmor-wifi-mode-secondaire')]);
  expect(stocke).toEqual([null, '1']);
  expect(route.erreurs).toEqual([]);
});

test('arrêter le partage met fin à l’accès du collaborateur', async () => {
  await patron.getByTestId('nav-equipe').click();
  await patron.getByTestId('btn-toggle-wifi').click();
  await patron.getByText('Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.').waitFor(ATTENTE);
  await expect.poll(() => collaborateur.getByTestId('statut-wifi-secondaire').textContent(), ATTENTE).toContain('Hors du réseau');
  const joignable = await collaborateur.evaluate(() => fetch('/api/wifi/info').then(() => true, () => false));
  expect(joignable).toBe(false);
  expect(route.erreurs).toEqual([]);
});

test('retirer le collaborateur pendant un cycle de partage : le retrait tient et part vers le serveur', async () => {
  await patron.getByTestId('btn-toggle-wifi').click();
  await patron.getByText("Partage d'équipe Wi-Fi actif.", { exact: false }).waitFor(ATTENTE);
  // The next cycle stops at its pull until the withdrawal is in the owner's store.
  const liberer = await tenirTirage();
  const retirer = patron.getByTestId('btn-retirer-collab-awa_diallo');
  expect(await retirer.textContent()).toBe('Retirer');
  await retirer.click();
  const compteAwa = async () => (await lireTable(patron, 'comptes')).find((compte) => compte.identifiant === 'awa_diallo');
  await expect.poll(async () => (await compteAwa())?.actif, ATTENTE).toBe(false);
  liberer();
  await patron.getByText("Awa Diallo a été retiré de l'équipe immédiatement.").waitFor(ATTENTE);

  // The server's copy has it, and later cycles keep it (an unchanged copy is not handed over again).
  const versionServeur = () => (pont.dernierSnapshot?.comptes as { identifiant: string; actif: boolean; reconnect_secret?: string }[] | undefined)?.find((compte) => compte.identifiant === 'awa_diallo');
  await expect.poll(() => versionServeur(), ATTENTE).toMatchObject({ actif: false, reconnect_secret: '' });
  await attendreTirages(2);
  expect(versionServeur()).toMatchObject({ actif: false, reconnect_secret: '' });
  expect(await compteAwa()).toMatchObject({ actif: false, reconnect_secret: '' });
  expect(await retirer.textContent()).toBe('Réactiver');
  expect(route.erreurs).toEqual([]);
});
