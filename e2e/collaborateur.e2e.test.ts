import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { MutationWifi } from '../web/foundation/lan';
import {
  CODE_EXPRESS,
  CODE_PIN,
  CODE_PREMIER_ACCES,
  HarnaisLan,
  MDP_FATOU,
  MDP_MOUSSA,
  PIN_FATOU,
  PIN_MOUSSA,
  preparerPages,
  snapshotDeDepart,
  TABLE_PARCELLES,
} from './essais/harnaisLan';
import { routeChromium, type RouteChromium } from './essais/routeChromium';

// A collaborator's whole road against the real LAN server, which the harness
// runs on loopback and the owner's commands drive: the steps share one server
// and run in order.
const route = routeChromium({ servir: 'aucune' });
let dossier: string;
let harnais: HarnaisLan;
let port: number;

/**
 * The first start takes a free port and the owner's snapshot; a restart keeps
 * that port (the pages' origin) and the server's state as it was.
 */
async function demarrer(snapshot?: object): Promise<void> {
  const etat = await harnais.commande({ commande: 'demarrer', port: port || 65535, snapshot });
  expect(etat.actif).toBe(true);
  port = Number(etat.port);
}

async function ouvrir(chemin: string, hote = '127.0.0.1', avec: RouteChromium = route): Promise<Page> {
  const page = await avec.nouvellePage();
  await page.goto(`http://${hote}:${port}${chemin}`);
  await page.waitForFunction(() => typeof window.talmorLan === 'object');
  return page;
}

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'talmor-collaborateur-'));
  await preparerPages(join(dossier, 'pages'));
  harnais = HarnaisLan.lancer(join(dossier, 'etat'), join(dossier, 'pages'));
  port = 0;
  await demarrer(await snapshotDeDepart());
});

afterAll(async () => {
  await harnais?.fermer();
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

describe('express join', () => {
  let page: Page;
  let jeton: string;

  test('a page served by the owner through the invitation link becomes a collaborator', async () => {
    page = await ouvrir(`/rejoindre-equipe?invite=${CODE_EXPRESS}`);
    const mode = await page.evaluate(() => window.talmorLan.detecterModeDemarrage());
    expect(mode).toMatchObject({ estSecondaire: true, inviteParam: CODE_EXPRESS, structure_nom: 'Ferme Kaya' });
  });

  test('joins with the code and waits until the owner accepts', async () => {
    const demande = await page.evaluate(
      (code) => window.talmorLan.rejoindreEquipe(code, window.talmorLan.libelleAppareil()),
      CODE_EXPRESS,
    );
    expect(demande).toMatchObject({ ok: true, attente_approbation: true, identifiant: 'awa', nom_complet: 'Awa Diallo' });
    const demandeId = String(demande.demande_id);
    const lireStatut = () => page.evaluate((id) => window.talmorLan.lireStatutDemande(id), demandeId);

    expect(await lireStatut()).toEqual({ ok: true, statut: 'en_attente' });
    const etat = await harnais.commande({ commande: 'etat' });
    expect(etat.demandes).toEqual([expect.objectContaining({ id: demandeId, identifiant: 'awa' })]);

    await harnais.commande({ commande: 'decider', demandeId, accepter: true });
    const acceptee = await lireStatut();
    expect(acceptee).toMatchObject({ ok: true, statut: 'acceptee', compte: { identifiant: 'awa' } });
    jeton = String(acceptee.token);
    const garde = await page.evaluate(() => [window.talmorLan.lireJetonWifi(), window.talmorLan.lireReconnexion()]);
    expect(garde).toEqual([jeton, { identifiant: 'awa', reconnect_secret: acceptee.reconnect_secret, master_url: '' }]);
  });

  test('a session the owner revoked is cured once by the saved reconnect secret', async () => {
    await harnais.commande({ commande: 'revoquer', token: jeton });
    const snapshot = await page.evaluate((j) => window.talmorLan.lireSnapshotWifi(j), jeton);
    expect(snapshot).toMatchObject({ ok: true, compte: { identifiant: 'awa' } });
    const nouveau = await page.evaluate(() => window.talmorLan.lireJetonWifi());
    expect(nouveau).not.toBe(jeton);
    expect(nouveau).toMatch(/^[0-9a-f]{64}$/);
  });
});

describe('login, reads and writes', () => {
  let page: Page;
  let jeton: string;
  const upsert = (op: string, fiche: object, base_version?: number): MutationWifi => ({
    op_uuid: op,
    type: 'upsert',
    table: TABLE_PARCELLES,
    record: { id: 'p-1', ...fiche },
    ...(base_version === undefined ? {} : { base_version }),
    cree_le: new Date().toISOString(),
  });
  const envoyer = (mutation: MutationWifi) =>
    page.evaluate(([j, m]) => window.talmorLan.envoyerMutation(j, m), [jeton, mutation] as const);

  test('joins with a PIN invitation and logs in with PIN and password; a wrong PIN is refused', async () => {
    page = await ouvrir('/');
    const invitation = await page.evaluate((code) => window.talmorLan.rejoindreEquipe(code, 'Ordinateur Windows'), CODE_PIN);
    expect(invitation).toMatchObject({ ok: true, identifiant: 'moussa', a_mot_de_passe: true, premier_acces: false });
    const connecter = (pin: string) =>
      page.evaluate(
        ([p, sel, mdp, code]) =>
          window.talmorLan.connecterCollaborateur({
            identifiant: ' Moussa ',
            pin: p,
            motDePasse: mdp,
            selHex: sel,
            codeInvite: code,
            deviceLabel: 'Ordinateur Windows',
          }),
        [pin, String(invitation.sel_hex), MDP_MOUSSA, CODE_PIN] as const,
      );
    expect(await connecter('000000')).toEqual({ ok: false, erreur: 'Code PIN incorrect.' });
    const reponse = await connecter(PIN_MOUSSA);
    expect(reponse).toMatchObject({ ok: true, compte: { identifiant: 'moussa', role: 'gestionnaire' } });
    jeton = String(reponse.token);
    expect(await page.evaluate(() => window.talmorLan.lireJetonWifi())).toBe(jeton);
  });

  test('reads the shared copy', async () => {
    const snapshot = await page.evaluate((j) => window.talmorLan.lireSnapshotWifi(j), jeton);
    expect(snapshot).toMatchObject({
      ok: true,
      structure: { nomOrganisme: 'Ferme Kaya' },
      tables: { [TABLE_PARCELLES]: [expect.objectContaining({ id: 'p-1', nom: 'Bas-fond nord', version_enregistrement: 1 })] },
    });
  });

  test('sends writes; a stale base version gets the conflict with the current record', async () => {
    expect(await envoyer(upsert('op-a', { nom: 'Bas-fond nord (drainé)' }, 1))).toMatchObject({
      ok: true,
      record: { id: 'p-1', nom: 'Bas-fond nord (drainé)', version_enregistrement: 2, op_uuid: 'op-a' },
    });
    expect(await envoyer(upsert('op-a', { nom: 'autre' }, 1))).toMatchObject({ ok: true, idempotent: true });
    expect(await envoyer(upsert('op-b', { nom: 'Bas-fond sud' }, 1))).toMatchObject({
      ok: false,
      conflit: true,
      erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.',
      current: { id: 'p-1', nom: 'Bas-fond nord (drainé)', version_enregistrement: 2 },
    });
    const tirees = await harnais.commande({ commande: 'tirer' });
    expect((tirees.mutations as { op_uuid: string }[]).map((m) => m.op_uuid)).toEqual(['op-a']);
  });

  test('queues writes while the server is stopped and replays them in order when it is back', async () => {
    await harnais.commande({ commande: 'arreter' });
    const hors = await envoyer(upsert('op-1', { nom: 'Parcelle hors ligne' }, 2));
    expect(hors).toMatchObject({ ok: false, horsLigne: true });

    const mutations: MutationWifi[] = [
      upsert('op-1', { nom: 'Parcelle hors ligne' }, 2),
      { op_uuid: 'op-2', type: 'upsert', table: TABLE_PARCELLES, record: { id: 'p-2', nom: 'Verger' }, cree_le: new Date().toISOString() },
      upsert('op-3', { nom: 'Parcelle hors ligne, corrigée' }, 3),
      { op_uuid: 'op-4', type: 'delete', table: TABLE_PARCELLES, id: 'p-2', cree_le: new Date().toISOString() },
    ];
    const file = await page.evaluate((ms) => ms.map((m) => window.talmorLan.ajouterFileHorsLigne(m).ok), mutations);
    expect(file).toEqual([true, true, true, true]);
    // The second edit of p-1 takes the first one's place and base version: the
    // owner's computer meets one write, against the version received from it.
    const enFile = await page.evaluate(() => window.talmorLan.lireFileHorsLigne().map((m) => [m.op_uuid, m.base_version ?? null]));
    expect(enFile).toEqual([
      ['op-2', null],
      ['op-3', 2],
      ['op-4', null],
    ]);

    await demarrer();
    // The shell's replay: in queue order, each answered write leaves the queue.
    const reponses = await page.evaluate(async (j) => {
      const lan = window.talmorLan;
      const resultats = [];
      for (const mutation of lan.lireFileHorsLigne()) {
        const resultat = await lan.envoyerMutation(j, mutation);
        if ('horsLigne' in resultat) break;
        resultats.push(resultat);
        lan.ecrireFileHorsLigne(lan.lireFileHorsLigne().filter((m) => m.op_uuid !== mutation.op_uuid));
      }
      return { resultats, reste: lan.lireFileHorsLigne() };
    }, jeton);
    expect(reponses.reste).toEqual([]);
    expect(reponses.resultats.map((r) => r.ok)).toEqual([true, true, true]);

    const tirees = await harnais.commande({ commande: 'tirer' });
    expect((tirees.mutations as { op_uuid: string }[]).map((m) => m.op_uuid)).toEqual(['op-2', 'op-3', 'op-4']);
    const snapshot = await page.evaluate((j) => window.talmorLan.lireSnapshotWifi(j), jeton);
    expect(snapshot).toMatchObject({
      tables: { [TABLE_PARCELLES]: [expect.objectContaining({ id: 'p-1', nom: 'Parcelle hors ligne, corrigée', version_enregistrement: 3 })] },
    });
  });
});

describe('a page that is not a secure context', () => {
  const autreNavigateur = routeChromium({ servir: 'aucune', drapeaux: ['--host-resolver-rules=MAP patron.test 127.0.0.1'] });

  test('hashes without Web Crypto: a first access sets new secrets, which then log in', async () => {
    const page = await ouvrir('/', 'patron.test', autreNavigateur);
    expect(await page.evaluate(() => [window.isSecureContext, typeof crypto.subtle, typeof crypto.randomUUID])).toEqual([
      false,
      'undefined',
      'undefined',
    ]);
    const invitation = await page.evaluate((code) => window.talmorLan.rejoindreEquipe(code, 'Téléphone Android'), CODE_PREMIER_ACCES);
    expect(invitation).toMatchObject({ ok: true, identifiant: 'fatou', premier_acces: true });
    const connecter = (parametres: { pin: string; motDePasse: string; selHex: string; nouveauPin?: string; nouveauMotDePasse?: string }) =>
      page.evaluate(
        (p) => window.talmorLan.connecterCollaborateur({ identifiant: 'fatou', deviceLabel: 'Téléphone Android', ...p }),
        parametres,
      );

    const premier = await connecter({
      pin: PIN_FATOU,
      motDePasse: MDP_FATOU,
      selHex: String(invitation.sel_hex),
      nouveauPin: '864209',
      nouveauMotDePasse: 'mon-secret-2026',
    });
    expect(premier).toMatchObject({ ok: true, compte: { identifiant: 'fatou', premier_acces: false } });

    const sel = await page.evaluate(() => window.talmorLan.lireSelCompte('fatou'));
    expect(sel).toMatchObject({ ok: true, premier_acces: false });
    expect(sel.sel_hex).not.toBe(invitation.sel_hex);
    const ensuite = await connecter({ pin: '864209', motDePasse: 'mon-secret-2026', selHex: String(sel.sel_hex) });
    expect(ensuite).toMatchObject({ ok: true, compte: { identifiant: 'fatou' } });
    expect(await page.evaluate(() => window.talmorLan.lireJetonWifi())).toBe(ensuite.token);
    // Six PBKDF2 hashes of 600,000 rounds in plain JavaScript.
  }, 180_000);
});
