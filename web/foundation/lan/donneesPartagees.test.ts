import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { envoyerMutation, lireSnapshotDepuis, lireSnapshotWifi } from './donneesPartagees';
import { lireJetonWifi, lireReconnexion, memoriserJetonWifi, memoriserReconnexion } from './etatCollaborateur';
import { messagesWifi } from './messages';
import { installerNavigateur, repondre, scripterFetch, type Etape } from '../essais/navigateurEssai';
import type { MutationEnFile, MutationWifi } from './types';

vi.mock('../hote/hote', () => ({ estHoteNatif: () => false }));
vi.mock('../lan-controle/serveurWifi', () => ({ decouvrirMaitreWifi: async () => ({ ok: false }) }));

const RECORD = { identifiant: 'marie', reconnect_secret: 's'.repeat(64), master_url: '' };
const RECONNECTE = repondre(200, { ok: true, token: 'neuf', compte: { identifiant: 'marie' } });
const SNAPSHOT = { ok: true, revision: 9, structure: {}, compte: { role: 'operateur' }, tables: { parcelles: [] }, tombstones: [] };
/** The snapshot as the page keeps it: the keys it reads. */
const SNAPSHOT_LU = { ok: true, revision: 9, structure: {}, compte: { role: 'operateur' }, tables: { parcelles: [] } };
const FICHE = { id: 'p1', nom: 'Bas-fond', version_enregistrement: 3 };
const MUTATION: MutationWifi = { op_uuid: 'op-1', type: 'upsert', table: 'parcelles', record: FICHE, base_version: 2, cree_le: '2026-12-14T08:00:00.000Z' };
const NON_JSON: Etape = { statut: 404, corps: '<h1>Not found</h1>', type: 'text/html' };

beforeEach(() => {
  installerNavigateur('http://192.168.1.10:47820/', true);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('lireSnapshotWifi', () => {
  test('sends the bearer token and returns the answer sorted', async () => {
    const appels = scripterFetch(repondre(200, SNAPSHOT));
    expect(await lireSnapshotWifi('jt')).toEqual(SNAPSHOT_LU);
    expect(appels[0]).toMatchObject({
      url: '/api/wifi/snapshot',
      methode: 'GET',
      cache: 'no-store',
      entetes: { authorization: 'Bearer jt', accept: 'application/json' },
    });
  });

  test('a 401 with no reconnect record gives revoked with the server sentence, without reconnecting', async () => {
    const appels = scripterFetch(repondre(401, { ok: false, erreur: 'Session expirée.' }));
    expect(await lireSnapshotWifi('jt')).toEqual({ ok: false, revoque: true, erreur: 'Session expirée.' });
    expect(appels).toHaveLength(1);
  });

  test('a 403 is cured by one reconnection: the read is repeated with the new token', async () => {
    memoriserReconnexion(RECORD);
    const appels = scripterFetch(repondre(403, {}), RECONNECTE, repondre(200, SNAPSHOT));
    expect(await lireSnapshotWifi('vieux')).toEqual(SNAPSHOT_LU);
    expect(appels.map((a) => [a.url, a.entetes.authorization])).toEqual([
      ['/api/wifi/snapshot', 'Bearer vieux'],
      ['/api/wifi/reconnexion', undefined],
      ['/api/wifi/snapshot', 'Bearer neuf'],
    ]);
    expect(lireJetonWifi()).toBe('neuf');
  });

  test.each<[string, Etape[], object]>([
    ['reconnection revoked: its own sentence', [repondre(401, { ok: false, revoque: true, erreur: 'Révoquée.' })], { revoque: true, erreur: 'Révoquée.' }],
    ['reconnection out of reach: the offline refusal, the session stays', ['reseau'], { erreur: messagesWifi.snapshotHorsReseau }],
    ['repeat refused again: revoked', [RECONNECTE, repondre(401, {})], { revoque: true, erreur: messagesWifi.revoquee }],
    ['repeat answered 500: handed back as any other answer', [RECONNECTE, repondre(500, { ok: false, erreur: 'Panne.' })], { erreur: 'Panne.' }],
    ['repeat lost on the network: refusal', [RECONNECTE, 'reseau'], { erreur: messagesWifi.snapshotHorsReseau }],
  ])('%s', async (_cas, suite, attendu) => {
    memoriserReconnexion(RECORD);
    const appels = scripterFetch(repondre(401, { ok: false, erreur: 'Première.' }), ...suite);
    expect(await lireSnapshotWifi('jt')).toEqual({ ok: false, ...attendu });
    expect(appels).toHaveLength(1 + suite.length);
  });

  test.each([
    ['a network failure', 'reseau' as const],
    ['an answer that is not JSON', NON_JSON],
  ])('%s gives the offline refusal, without the horsLigne key', async (_cas, etape) => {
    scripterFetch(etape);
    expect(await lireSnapshotWifi('jt')).toEqual({ ok: false, erreur: messagesWifi.snapshotHorsReseau });
  });
});

describe('lireSnapshotDepuis', () => {
  test('sends the tag held, encoded, and reads "unchanged"', async () => {
    const appels = scripterFetch(repondre(200, { ok: true, inchange: true, revision: 9 }), repondre(200, { ...SNAPSHOT, etiquette: '9-f0' }));
    expect(await lireSnapshotDepuis('jt', '9-f0 &')).toEqual({ ok: true, inchange: true, revision: 9 });
    expect(await lireSnapshotDepuis('jt', '')).toEqual({ ...SNAPSHOT_LU, etiquette: '9-f0' });
    expect(appels.map((a) => [a.url, a.entetes.authorization, a.cache])).toEqual([
      ['/api/wifi/snapshot?etiquette=9-f0%20%26', 'Bearer jt', 'no-store'],
      ['/api/wifi/snapshot?etiquette=', 'Bearer jt', 'no-store'],
    ]);
  });

  test('a refused session is cured by a reconnection as for any read, the tag sent again', async () => {
    memoriserReconnexion(RECORD);
    const appels = scripterFetch(repondre(401, {}), RECONNECTE, repondre(200, { ok: true, inchange: true }));
    expect(await lireSnapshotDepuis('vieux', '3-aa')).toEqual({ ok: true, inchange: true });
    expect(appels.map((a) => a.url)).toEqual(['/api/wifi/snapshot?etiquette=3-aa', '/api/wifi/reconnexion', '/api/wifi/snapshot?etiquette=3-aa']);
  });
});

describe('envoyerMutation', () => {
  test('posts the mutation with force added last and the bearer token', async () => {
    const reponse = { ok: true, record: { ...FICHE, version_enregistrement: 4 }, revision: 10 };
    const appels = scripterFetch(repondre(200, reponse));
    expect(await envoyerMutation('jt', MUTATION)).toEqual(reponse);
    expect(appels[0]).toMatchObject({
      url: '/api/wifi/mutate',
      methode: 'POST',
      entetes: { authorization: 'Bearer jt', 'content-type': 'application/json' },
      corps: { ...MUTATION, force: false },
    });
    expect(Object.keys(appels[0].corps as object)).toEqual([...Object.keys(MUTATION), 'force']);
  });

  test('a queued write posts without its author and folded operation ids, which stay on this device', async () => {
    const appels = scripterFetch(repondre(200, { ok: true, revision: 10 }));
    const enFile: MutationEnFile = { ...MUTATION, auteur: { id: 'c-awa', nom: 'Awa Diallo' }, operations_repliees: ['op-avant'] };
    await envoyerMutation('jt', enFile);
    expect(appels[0].corps).toEqual({ ...MUTATION, force: false });
    expect(Object.keys(appels[0].corps as object)).toEqual([...Object.keys(MUTATION), 'force']);
  });

  test('force true travels', async () => {
    const appels = scripterFetch(repondre(200, { ok: true, idempotent: true, revision: 10 }));
    expect(await envoyerMutation('jt', MUTATION, true)).toEqual({ ok: true, idempotent: true, revision: 10 });
    expect(appels[0].corps).toMatchObject({ force: true });
  });

  test.each<[string, Etape, object]>([
    ['403 with the server sentence', repondre(403, { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' }), { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' }],
    ['403 without a sentence', repondre(403, {}), { ok: false, erreur: messagesWifi.roleRefuse }],
    [
      '409 with the current record',
      repondre(409, { ok: false, conflit: true, erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.', current: FICHE, revision: 9 }),
      { ok: false, conflit: true, current: FICHE, revision: 9, erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.' },
    ],
    ['409 without a sentence', repondre(409, { current: FICHE, revision: 9 }), { ok: false, conflit: true, current: FICHE, revision: 9, erreur: messagesWifi.conflit }],
    ['400 handed back unchanged', repondre(400, { ok: false, erreur: 'Type de mutation inconnu.' }), { ok: false, erreur: 'Type de mutation inconnu.' }],
    ['a non-JSON 404 page: offline', NON_JSON, { ok: false, horsLigne: true, erreur: messagesWifi.mutationHorsReseau }],
    ['a network failure: offline', 'reseau', { ok: false, horsLigne: true, erreur: messagesWifi.mutationHorsReseau }],
  ])('%s', async (_cas, etape, attendu) => {
    scripterFetch(etape);
    expect(await envoyerMutation('jt', MUTATION)).toEqual(attendu);
  });

  test('a silent owner makes the write offline once the time-out fires', async () => {
    vi.useFakeTimers();
    scripterFetch('silence');
    const envoi = envoyerMutation('jt', MUTATION);
    await vi.advanceTimersByTimeAsync(8000);
    expect(await envoi).toMatchObject({ horsLigne: true });
  });

  test('a 401 without reconnect record is revoked with the first sentence', async () => {
    const appels = scripterFetch(repondre(401, { ok: false, erreur: 'Session révoquée.' }));
    expect(await envoyerMutation('jt', MUTATION)).toEqual({ ok: false, revoque: true, erreur: 'Session révoquée.' });
    expect(appels).toHaveLength(1);
  });

  // After one reconnection the repeated write is sorted like the first one, so a
  // conflict is not mistaken for a revocation and the queued write is not lost.
  test.each<[string, Etape, object]>([
    ['accepted', repondre(200, { ok: true, revision: 11 }), { ok: true, revision: 11 }],
    ['409', repondre(409, { ok: false, conflit: true, erreur: 'Conflit.', current: FICHE, revision: 11 }), { ok: false, conflit: true, current: FICHE, revision: 11, erreur: 'Conflit.' }],
    ['403', repondre(403, {}), { ok: false, erreur: messagesWifi.roleRefuse }],
    ['lost on the network', 'reseau', { ok: false, horsLigne: true, erreur: messagesWifi.mutationHorsReseau }],
    ['401 again', repondre(401, {}), { ok: false, revoque: true, erreur: messagesWifi.revoquee }],
  ])('401, reconnection, repeat %s', async (_cas, repetition, attendu) => {
    memoriserReconnexion(RECORD);
    const appels = scripterFetch(repondre(401, {}), RECONNECTE, repetition);
    expect(await envoyerMutation('vieux', MUTATION)).toEqual(attendu);
    expect(appels.map((a) => a.entetes.authorization)).toEqual(['Bearer vieux', undefined, 'Bearer neuf']);
    expect(appels[2].corps).toEqual(appels[0].corps);
  });

  test('401 and a reconnection lost on the network: queued as offline, token and record kept', async () => {
    memoriserReconnexion(RECORD);
    memoriserJetonWifi('jt');
    scripterFetch(repondre(401, { erreur: 'Première.' }), 'reseau');
    expect(await envoyerMutation('jt', MUTATION)).toEqual({ ok: false, horsLigne: true, erreur: messagesWifi.mutationHorsReseau });
    expect([lireJetonWifi(), lireReconnexion()]).toEqual(['jt', RECORD]);
  });

  test('401 and a revoked reconnection: revoked with the first sentence, record gone', async () => {
    memoriserReconnexion(RECORD);
    scripterFetch(repondre(401, { erreur: 'Première.' }), repondre(401, { revoque: true, erreur: 'Seconde.' }));
    expect(await envoyerMutation('jt', MUTATION)).toEqual({ ok: false, revoque: true, erreur: 'Première.' });
    expect(lireReconnexion()).toBeNull();
  });
});

describe('a session of another account than the reconnect record', () => {
  test.each([
    ['the read', () => lireSnapshotWifi('jt-moussa', 'moussa')],
    ['a write', () => envoyerMutation('jt-moussa', MUTATION, false, 'moussa')],
  ])('%s refused for it is not renewed with the record: revoked, record kept', async (_cas, demander) => {
    memoriserReconnexion(RECORD);
    const appels = scripterFetch(repondre(401, { ok: false, erreur: 'Session expirée.' }));
    expect(await demander()).toEqual({ ok: false, revoque: true, erreur: 'Session expirée.' });
    expect(appels).toHaveLength(1);
    expect(lireReconnexion()).toEqual(RECORD);
  });

  test('the record’s own account is renewed as before', async () => {
    memoriserReconnexion(RECORD);
    const appels = scripterFetch(repondre(401, {}), RECONNECTE, repondre(200, { ok: true, revision: 11 }));
    expect(await envoyerMutation('vieux', MUTATION, false, RECORD.identifiant)).toEqual({ ok: true, revision: 11 });
    expect(appels).toHaveLength(3);
  });
});
