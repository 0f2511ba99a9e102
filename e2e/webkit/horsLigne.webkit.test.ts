import { mkdtemp, rm } from 'node:fs/promises';
import { readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { PARCELLES } from '../essais/collaborateurLan';
import { CODE_EXPRESS, HarnaisLan, snapshotDeDepart } from '../essais/harnaisLan';
import { TAILLES } from '../essais/pageApplication';
import { attendreVisible, cliquerVisible, dernierFichier, erreursPage, surveillerPage } from './pageWebKit';
import { SessionWebKit } from './webDriver';

// The collaborator's offline road in WebKitGTK, the engine nearest a collaborator's
// iPhone: joined through the real LAN server, the page fetches its screens ahead;
// with the server stopped a module opens, a record waits in the queue and the
// dashboard's report is saved as a PDF; the server back, the record reaches it.
const DIST = process.env.TALMOR_DIST ?? resolve(import.meta.dirname, '../../dist');

describe('WebKitGTK, a collaborator without the owner’s computer', () => {
  let dossier: string;
  let harnais: HarnaisLan;
  let session: SessionWebKit;
  let port = 0;

  const alerteModule = (texte: string) =>
    session.attendre(
      'return Array.from(document.querySelectorAll(".talmor-alert-info")).some((b) => b.textContent.includes(arguments[0]))',
      `le message « ${texte} »`,
      30_000,
      texte,
    );

  beforeAll(async () => {
    dossier = await mkdtemp(join(tmpdir(), 'talmor-webkit-hors-ligne-'));
    harnais = HarnaisLan.lancer(join(dossier, 'etat'), DIST);
    port = await harnais.demarrer(await snapshotDeDepart());
    session = await SessionWebKit.ouvrir();
    await session.redimensionner(TAILLES.bureau.width, TAILLES.bureau.height);
  }, 120_000);

  afterAll(async () => {
    await session?.fermer();
    await harnais?.fermer();
    if (dossier) await rm(dossier, { recursive: true, force: true });
  });

  test('joined, the page fetches every other script in the background', async () => {
    await session.aller(`http://127.0.0.1:${port}/rejoindre-equipe?invite=${CODE_EXPRESS}`);
    await cliquerVisible(session, '[data-testid="btn-verifier-invitation-wifi"]');
    await attendreVisible(session, '[data-testid="bloc-attente-approbation-wifi"]');
    const [demande] = (await harnais.commande({ commande: 'etat' })).demandes as { id: string }[];
    await harnais.commande({ commande: 'decider', demandeId: demande.id, accepter: true });
    await attendreVisible(session, '[data-testid="accueil"]');
    await surveillerPage(session);
    const scripts = readdirSync(join(DIST, 'assets')).filter((nom) => nom.endsWith('.js') && !nom.startsWith('index-'));
    await session.attendre(
      `const recus = performance.getEntriesByType('resource').map((r) => r.name.split('/').pop());
       return arguments[0].every((nom) => recus.includes(nom));`,
      'les scripts différés',
      30_000,
      scripts,
    );
  });

  test('offline: a module opens, a new record is queued, the report is saved as a PDF', async () => {
    await harnais.commande({ commande: 'arreter' });
    await cliquerVisible(session, `[data-testid="nav-${PARCELLES.id}"]`);
    await cliquerVisible(session, 'button', `Ajouter ${PARCELLES.objetCentral}`);
    await attendreVisible(session, '#f-nom_parcelle');
    await session.saisir('#f-nom_parcelle', 'Champ du puits');
    await session.saisir('#f-superficie_hectares', '3');
    await session.saisir('#f-densite_pieds', '1200');
    await session.saisir('#f-cout_mise_en_place', '150000');
    await cliquerVisible(session, 'form button', 'Enregistrer');
    await alerteModule('Hors ligne');
    await attendreVisible(session, '[data-testid="compteur-brouillons-wifi"]');

    await cliquerVisible(session, '[data-testid="nav-accueil"]');
    await cliquerVisible(session, '[data-testid="btn-pdf-synthese-accueil"]');
    await cliquerVisible(session, '[data-testid="apercu-telecharger-pdf"]');
    const { octets } = await dernierFichier(session);
    expect(octets.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    await cliquerVisible(session, '[data-testid="fermer-apercu"]');
  });

  test('the owner’s computer back, the queued record reaches it without a reload', async () => {
    await harnais.demarrer();
    await session.attendre('return !document.querySelector(\'[data-testid="compteur-brouillons-wifi"]\')', 'la file vidée', 30_000);
    const tirees = await harnais.commande({ commande: 'tirer' });
    expect((tirees.mutations as { record?: { nom_parcelle?: string } }[]).map((m) => m.record?.nom_parcelle)).toEqual(['Champ du puits']);
    // The watch installed after the join is still there: the page was never reloaded.
    expect(await erreursPage(session)).toEqual([]);
  });
});
