import { execFileSync } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import type { Server } from 'node:http';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../../web/foundation/modules/catalogue';
import type { DescripteurModule } from '../../web/foundation/modules/types';
import { moduleVentes } from '../../web/foundation/modules/ventes';
import { dossierCaptures } from '../essais/captures';
import { BASE } from '../essais/basePage';
import { TAILLES } from '../essais/pageApplication';
import { servirDist } from '../essais/serveurDist';
import { attendreVisible, cliquerVisible, defautsMiseEnPage, dernierFichier, erreursPage, manqueLargeurListe, surveillerPage } from './pageWebKit';
import { SessionWebKit } from './webDriver';

// One road through the built page in WebKitGTK itself, the engine of the program's
// window and near that of a collaborator's iPhone: first start through the wizard,
// samples, each module's list searched and sorted, a sale recorded through the form,
// its sheet, the list's A4 viewer and its PDF read back, lock and unlock. It runs at
// desktop size, then at 390 px (in a frame of that width where the browser's window
// cannot be that narrow); each size on its own origin, so each starts from an empty store.
// Errors are noted from the wizard on: a script that fails while loading leaves the
// page without its wizard, which the road reports as such.
const PIN = '246810';
const BORDEREAU = 'WK-2026-001';
const CAPTURES = dossierCaptures('webkit');

describe.each(['bureau', 'telephone'] as const)('WebKitGTK, %s', (nomTaille) => {
  const taille = TAILLES[nomTaille];
  let serveur: Server;
  let session: SessionWebKit;

  async function capturer(nom: string) {
    // Two frames painted first, or the picture may show the screen a step behind.
    await session.executerAsync('const fini = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => fini()))');
    await writeFile(join(CAPTURES, `${nomTaille}-${nom}.png`), await session.capture());
  }

  async function miseEnPageSaine(ecran: string) {
    await capturer(ecran);
    expect(await defautsMiseEnPage(session), ecran).toEqual([]);
  }


  const estVisible = (selecteur: string) =>
    session.executer<boolean>('return Array.from(document.querySelectorAll(arguments[0])).some((e) => e.getBoundingClientRect().width > 0)', selecteur);

  async function ouvrirModule(module: DescripteurModule) {
    const entree = `[data-testid="nav-${module.id}"]`;
    if (await estVisible(entree)) {
      await cliquerVisible(session, entree);
    } else {
      // A phone has no side bar: the module is reached from the dashboard's quick access.
      if (!(await estVisible('.talmor-quick-mod-btn'))) {
        await cliquerVisible(session, '[data-testid="btn-nav-plus"]');
        await cliquerVisible(session, '.talmor-menu-panel button', 'Tableau de bord');
      }
      await attendreVisible(session, '.talmor-quick-mod-btn');
      const bouton = await session.executer<object>(
        'return document.querySelectorAll(".talmor-quick-mod-btn")[arguments[0]]',
        modulesMetier.indexOf(module),
      );
      await session.cliquerElement(bouton);
    }
    await session.attendre(
      `return Array.from(document.querySelectorAll('h1, h2')).some((titre) => titre.textContent.includes(arguments[0]))
        && document.querySelectorAll('.talmor-table tbody tr[data-ligne]').length > 0`,
      `la liste de ${module.nom}`,
      15_000,
      module.nom,
    );
  }

  beforeAll(async () => {
    let url: string;
    ({ serveur, url } = await servirDist());
    session = await SessionWebKit.ouvrir();
    // The size is tried on an empty page of the same origin, so that the application loads only once.
    await session.aller(`${url}cadre`);
    await session.redimensionner(taille.width, taille.height);
    if ((await session.executer<number>('return window.innerWidth')) > taille.width) {
      // The window cannot be that narrow: the empty page holds the application in a frame of that size.
      await session.redimensionner(600, 960);
      await session.executer(
        `document.body.style.margin = '0';
         const cadre = document.createElement('iframe');
         cadre.src = './';
         cadre.style.cssText = 'display:block;border:0;width:' + arguments[0] + 'px;height:' + arguments[1] + 'px';
         document.body.replaceChildren(cadre);`,
        taille.width,
        taille.height,
      );
      await session.cadre(0);
    } else {
      await session.aller(url);
    }
    await attendreVisible(session, '[data-testid="assistant-initialisation"]', null, 30_000);
    await surveillerPage(session);
    expect(await session.executer('return window.innerWidth')).toBe(taille.width);
  }, 120_000);

  afterAll(async () => {
    await session?.fermer();
    await new Promise((fin) => serveur?.close(fin));
  });

  test('first start: the wizard creates the owner and opens the dashboard', async () => {
    await miseEnPageSaine('assistant');
    await session.saisir('[data-testid="champ-identifiant"]', 'Awa');
    await session.saisir('[data-testid="champ-pin"]', PIN);
    await cliquerVisible(session, '[data-testid="bouton-creer-proprietaire"]');
    await attendreVisible(session, '[data-testid="accueil"]');
    await miseEnPageSaine('accueil');
  });

  test('the samples load from the dashboard', async () => {
    await cliquerVisible(session, '[data-testid="charger-exemples-accueil"]');
    await session.attendre('return !document.querySelector(\'[data-testid="charger-exemples-accueil"]\')', 'la fin du chargement des exemples');
  });

  test.each(modulesMetier.map((module) => [module.id, module] as const))('%s: the list, searched and sorted', async (_id, module) => {
    await ouvrirModule(module);
    const toutes = await session.executer<number>('return document.querySelectorAll(".talmor-table tbody tr[data-ligne]").length');
    expect(toutes).toBe(module.exemples.length);
    await miseEnPageSaine(`liste-${module.id}`);

    const colonnes = await session.executer<string[]>(
      'return Array.from(document.querySelectorAll("th[data-col-key]")).map((th) => th.getAttribute("data-col-key"))',
    );
    const terme = colonnes.map((cle) => module.exemples[0][cle]).find((valeur): valeur is string => typeof valeur === 'string' && valeur !== '');
    expect(terme).toBeDefined();
    const compte = 'return document.querySelectorAll(".talmor-table tbody tr[data-ligne]").length';
    await session.saisir('input[type="search"]', terme!);
    await session.attendre(`const n = (() => { ${compte} })(); return n >= 1 && (n < arguments[0] || n === 1)`, `la recherche « ${terme} »`, 30_000, toutes);
    await session.saisir('input[type="search"]', '');
    await session.attendre(`return (() => { ${compte} })() === arguments[0]`, 'la liste entière', 30_000, toutes);

    // Two clicks on a heading sort one way then the other, whichever comes first.
    const entete = `th[data-col-key="${colonnes[0]}"]`;
    const sens = () => session.executer<string | null>('return document.querySelector(arguments[0]).getAttribute("aria-sort")', entete);
    await cliquerVisible(session, entete);
    const premier = await session.attendre<string>('return document.querySelector(arguments[0]).getAttribute("aria-sort")', 'un tri', 30_000, entete);
    await cliquerVisible(session, entete);
    await session.attendre('return document.querySelector(arguments[0]).getAttribute("aria-sort") !== arguments[1]', 'le tri inverse', 30_000, entete, premier);
    expect([premier, await sens()].sort()).toEqual(['ascending', 'descending']);
  });

  test('a sale recorded through the form; the calendar shows its month list whole', async () => {
    await ouvrirModule(moduleVentes);
    await cliquerVisible(session, 'button', `Ajouter ${moduleVentes.objetCentral}`);
    await attendreVisible(session, '#f-num_bordereau');
    await session.saisir('#f-num_bordereau', BORDEREAU);

    await cliquerVisible(session, '[data-testid="calendrier-date_vente"]');
    await attendreVisible(session, '[data-testid="calendrier-popover-date_vente"]');
    await session.cliquerElement(await session.trouver('[data-testid="cal-mois-date_vente"] option[value="11"]'));
    await session.attendre('return document.querySelector(\'[data-testid="cal-mois-date_vente"]\').value === "11"', 'Décembre choisi');
    expect(await manqueLargeurListe(session, '[data-testid="cal-mois-date_vente"]')).toBe(0);
    await miseEnPageSaine('calendrier');
    await cliquerVisible(session, '.talmor-cal-foot button', 'Fermer');

    await session.saisir('[data-testid="champ-date_vente"]', '05122026');
    await session.saisir('#f-acheteur_grossiste', 'Coopérative de Kéni');
    await session.saisir('#f-montant_attendu', '250000');
    await session.saisir('#f-montant_verse', '150000');
    await miseEnPageSaine('formulaire');
    await cliquerVisible(session, 'form button', 'Enregistrer');
    await session.attendre(
      'return Array.from(document.querySelectorAll(".talmor-alert-info")).some((b) => b.textContent.includes("Enregistrement créé avec succès."))',
      'la confirmation de l’enregistrement',
    );
  });

  async function ouvrirFicheVente() {
    const ouvrir = await session.attendre<object>(
      `const ligne = Array.from(document.querySelectorAll('.talmor-table tbody tr[data-ligne]')).find((tr) => tr.textContent.includes(arguments[0]));
       // A desktop row has its "Ouvrir" button; a phone row opens on a touch of its cells.
       return ligne && (Array.from(ligne.querySelectorAll('button')).find((b) => b.textContent.trim() === 'Ouvrir') || ligne.querySelector('td.num'));`,
      'la ligne de la vente créée',
      15_000,
      BORDEREAU,
    );
    await session.cliquerElement(ouvrir);
    await session.attendre(
      `return Array.from(document.querySelectorAll('h1, h2, h3')).some((titre) => titre.textContent.startsWith('Fiche ' + arguments[0]) && titre.textContent.includes(arguments[1]))`,
      'la fiche',
      15_000,
      moduleVentes.objetCentral,
      BORDEREAU,
    );
  }

  /** The sale recorded by the road, read from the page's database; given a record, puts it there first. */
  function venteStockee(aPoser?: Record<string, unknown>): Promise<Record<string, unknown>> {
    return session.executerAsync(
      `const [base, table, bordereau, aPoser, fini] = arguments;
       const ouverture = indexedDB.open(base);
       ouverture.onsuccess = () => {
         const fiches = ouverture.result.transaction(table, 'readwrite').objectStore(table);
         if (aPoser) fiches.put(aPoser);
         fiches.getAll().onsuccess = (lecture) => {
           ouverture.result.close();
           fini(lecture.target.result.find((fiche) => fiche.num_bordereau === bordereau));
         };
       };`,
      BASE,
      moduleVentes.table,
      BORDEREAU,
      aPoser ?? null,
    );
  }

  test('the record sheet', async () => {
    await ouvrirFicheVente();
    await miseEnPageSaine('fiche');
    await cliquerVisible(session, 'button', 'Fermer');
  });

  test('an edit made while a newer version was stored meets the conflict dialog; the local version is kept', async () => {
    await ouvrirFicheVente();
    await cliquerVisible(session, 'button', 'Modifier');
    await attendreVisible(session, '#f-acheteur_grossiste');
    await session.saisir('#f-acheteur_grossiste', 'Coopérative de Bama');
    // A collaborator's version, stored as the sharing cycle stores it while the form stays open.
    const stockee = await venteStockee();
    await venteStockee({ ...stockee, acheteur_grossiste: 'Union de Kéni', op_uuid: 'op-awa', version_enregistrement: Number(stockee.version_enregistrement) + 1 });
    await cliquerVisible(session, 'form button', 'Mettre à jour');
    await session.attendre(
      `return (document.querySelector('[data-testid="modal-conflits-sync"]') || {}).textContent?.includes('Union de Kéni')`,
      'la fenêtre de conflit et la version stockée',
    );
    await miseEnPageSaine('conflit');
    // Put off, the conflict waits with the line that opens it again.
    await cliquerVisible(session, '[data-testid="modal-conflits-sync"] button', 'Reporter');
    await attendreVisible(session, '[data-testid="ligne-conflits-en-attente"]');
    await miseEnPageSaine('conflit-reporte');
    await cliquerVisible(session, '[data-testid="btn-ouvrir-conflits"]');
    await attendreVisible(session, '[data-testid="modal-conflits-sync"]');
    await cliquerVisible(session, '[data-testid="conflit-garder-local"]');
    await session.attendre('return !document.querySelector(\'[data-testid="modal-conflits-sync"]\')', 'la fenêtre de conflit fermée');
    expect(await estVisible('[data-testid="ligne-conflits-en-attente"]')).toBe(false);
    expect(await venteStockee()).toMatchObject({ acheteur_grossiste: 'Coopérative de Bama', version_enregistrement: Number(stockee.version_enregistrement) + 2 });
  });

  test('the list in the A4 viewer, its actions within the window before any status', async () => {
    const outil = '.talmor-mod-tools-drawer button';
    // On a phone the tools are behind "Outils".
    if (!(await estVisible(outil))) await cliquerVisible(session, '.talmor-mod-tools-toggle');
    await cliquerVisible(session, outil, 'PDF / Imprimer la liste');
    await attendreVisible(session, '[data-testid="visualiseur-a4-interne"]');
    await session.attendre('return document.querySelector(\'[data-testid="apercu-feuille-a4"]\').textContent.includes(arguments[0])', 'la liste dans la feuille', 30_000, BORDEREAU);
    // The viewer fits the sheet to the width on the next frames: judged once it has.
    await session.attendre('return document.querySelector(\'[data-testid="apercu-feuille-a4"]\').getBoundingClientRect().right <= window.innerWidth', 'la feuille ajustée à la largeur');
    await miseEnPageSaine('visualiseur');
  });

  test('"Enregistrer PDF" gives the list as a file, read back', async () => {
    await cliquerVisible(session, '[data-testid="apercu-telecharger-pdf"]');
    const { nom, octets } = await dernierFichier(session);
    expect(nom).toMatch(/^module5-(portrait|paysage|landscape)-\d+\.pdf$/);
    const fichier = join(CAPTURES, `${nomTaille}-liste.pdf`);
    await writeFile(fichier, octets);
    const texte = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' });
    for (const numero of [BORDEREAU, ...moduleVentes.exemples.map((exemple) => String(exemple.num_bordereau))]) expect(texte).toContain(numero);
    await session.attendre('return ((document.querySelector(".talmor-doc-v-status") || {}).textContent || "").includes(arguments[0])', 'le message du fichier', 30_000, `« ${nom} »`);
    // Closed before the layout is judged, so that a fault there leaves the rest of the road to run.
    await capturer('visualiseur-enregistre');
    const defauts = await defautsMiseEnPage(session);
    await cliquerVisible(session, '[data-testid="fermer-apercu"]');
    expect(defauts, 'le visualiseur après le message').toEqual([]);
  });

  test('lock and unlock with the PIN', async () => {
    await cliquerVisible(session, 'button', 'Verrouiller la session');
    await attendreVisible(session, '[data-testid="ecran-connexion"]');
    await miseEnPageSaine('verrou');
    await session.saisir('[data-testid="login-pin"]', PIN);
    await cliquerVisible(session, '[data-testid="bouton-deverrouiller"]');
    await attendreVisible(session, '[data-testid="accueil"]');
  });

  test('no error in the page on the whole road', async () => {
    expect(await erreursPage(session)).toEqual([]);
  });
});
