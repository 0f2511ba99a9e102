import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { decouvrirMaitreWifi } from '../lan-controle/serveurWifi';
import {
  connecterCollaborateur,
  deconnecterWifi,
  lireSelCompte,
  lireStatutDemande,
  reconnecter,
  rejoindreEquipe,
} from './adhesion';
import { messagesWifi } from './messages';
import {
  CLE_JETON,
  CLE_MODE_SECONDAIRE,
  lireJetonWifi,
  lireReconnexion,
  lireUrlMaitre,
  memoriserJetonWifi,
  memoriserReconnexion,
  memoriserUrlMaitre,
} from './etatCollaborateur';
import { installerNavigateur, repondre, scripterFetch, type Navigateur } from '../essais/navigateurEssai';
import type { ParametresConnexion } from './types';

vi.mock('../hote/hote', () => ({ estHoteNatif: () => false }));
vi.mock('../lan-controle/serveurWifi', () => ({ decouvrirMaitreWifi: vi.fn(async () => ({ ok: false })) }));
vi.mock('../secrets/hachage', () => ({
  hacherSecret: vi.fn(async (secret: string, sel: string) => `h(${secret}|${sel})`),
  hexAleatoire: vi.fn(() => 'f'.repeat(32)),
}));

const INFO = { mode_principal: true, app_nom: 'TALMOR', app_version: '2.2.0', structure_nom: 'Ferme', revision: 3 };
const RECORD = { identifiant: 'marie', reconnect_secret: 'c'.repeat(64), master_url: 'http://10.0.0.5:47820' };

let nav: Navigateur;
beforeEach(() => {
  nav = installerNavigateur('http://192.168.1.10:47820/', true, 'Mozilla/5.0 (Linux; Android 14)');
  vi.mocked(decouvrirMaitreWifi).mockResolvedValue({ ok: false });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('rejoindreEquipe', () => {
  test('posts the code and label and hands back the answer whatever its status', async () => {
    const refus = { ok: false, erreur: "Code d'invitation introuvable sur l'appareil maître." };
    const appels = scripterFetch(repondre(404, refus));
    expect(await rejoindreEquipe(' 12 34 56 ', 'Téléphone Android')).toEqual(refus);
    expect(appels).toMatchObject([
      {
        url: '/api/wifi/rejoindre',
        methode: 'POST',
        entetes: { 'content-type': 'application/json' },
        corps: { code: '123456', device_label: 'Téléphone Android' },
      },
    ]);
    expect(Object.keys(appels[0].corps as object)).toEqual(['code', 'device_label']);
  });

  test("a pasted link's address is confirmed, remembered, and the join goes there", async () => {
    installerNavigateur('http://localhost:5173/');
    const appels = scripterFetch(
      repondre(200, INFO),
      repondre(200, INFO),
      repondre(200, { ok: true, attente_approbation: true, demande_id: 'dem-1' }),
    );
    const lien = 'http://192.168.43.1:47820/rejoindre-equipe?invite=654321&express=1';
    expect(await rejoindreEquipe(lien, 'x')).toMatchObject({ demande_id: 'dem-1' });
    expect(lireUrlMaitre()).toBe('http://192.168.43.1:47820');
    expect(appels.map((a) => a.url)).toEqual([
      'http://192.168.43.1:47820/api/wifi/info',
      'http://192.168.43.1:47820/api/wifi/info',
      'http://192.168.43.1:47820/api/wifi/rejoindre',
    ]);
  });

  test('without any owner found and no link: refusal, no join request', async () => {
    installerNavigateur('http://localhost:5173/');
    const appels = scripterFetch('reseau');
    expect(await rejoindreEquipe('123456', 'x')).toEqual({ ok: false, erreur: messagesWifi.aucunMaitre });
    expect(appels).toHaveLength(1);
  });

  test.each([
    ['an address outside the local ranges', 'http://203.0.113.9:47820/rejoindre-equipe?invite=123456', [], messagesWifi.lienRefuse],
    ['a local address that does not answer', 'http://192.168.1.77:47820/rejoindre-equipe?invite=123456', ['reseau' as const], messagesWifi.aucunMaitre],
  ])('a link with %s is not remembered and the join is refused', async (_cas, lien, confirmation, message) => {
    installerNavigateur('http://localhost:5173/');
    const appels = scripterFetch(...confirmation, 'reseau');
    expect(await rejoindreEquipe(lien, 'x')).toEqual({ ok: false, erreur: message });
    expect(lireUrlMaitre()).toBe('');
    expect(appels.every((a) => !a.url.includes('rejoindre'))).toBe(true);
  });

  test.each([
    ['a network failure', 'reseau' as const, messagesWifi.maitreInjoignable],
    ['an answer that is not JSON', { statut: 502, corps: '<h1>Bad gateway</h1>', type: 'text/html' }, messagesWifi.reponseIllisible],
  ])('raises on %s', async (_cas, etape, message) => {
    scripterFetch(etape);
    await expect(rejoindreEquipe('123456', 'x')).rejects.toThrow(message);
  });

  test('a silent owner is given up: the request has a time-out', async () => {
    vi.useFakeTimers();
    scripterFetch('silence');
    const attente = expect(rejoindreEquipe('123456', 'x')).rejects.toThrow(messagesWifi.maitreInjoignable);
    await vi.advanceTimersByTimeAsync(8000);
    await attente;
  });
});

describe('lireStatutDemande', () => {
  const ACCEPTEE = { ok: true, statut: 'acceptee', token: 't1', reconnect_secret: 's1', compte: { identifiant: 'marie' } };

  test('an accepted request stores the token and the reconnect record with the saved base address', async () => {
    installerNavigateur('http://localhost:5173/');
    memoriserUrlMaitre('http://10.0.0.5:47820');
    const appels = scripterFetch(repondre(200, ACCEPTEE));
    expect(await lireStatutDemande('dem-a b')).toEqual(ACCEPTEE);
    expect(appels[0]).toMatchObject({ url: 'http://10.0.0.5:47820/api/wifi/statut-demande?demande_id=dem-a%20b', cache: 'no-store' });
    expect(lireJetonWifi()).toBe('t1');
    expect(lireReconnexion()).toEqual({ identifiant: 'marie', reconnect_secret: 's1', master_url: 'http://10.0.0.5:47820' });
  });

  test.each([
    ['pending', { ok: true, statut: 'en_attente' }],
    ['refused', { ok: false, statut: 'refusee', erreur: 'Le patron a refusé cette demande : rapprochez-vous de lui si besoin.' }],
    ['accepted without compte', { ok: true, statut: 'acceptee', token: 't1' }],
  ])('a %s answer is returned and stores nothing', async (_cas, reponse) => {
    scripterFetch(repondre(200, reponse));
    expect(await lireStatutDemande('dem-1')).toEqual(reponse);
    expect(lireJetonWifi()).toBe('');
    expect(nav.local.valeurs.size).toBe(0);
  });

  test('accepted without a reconnect secret stores the token only', async () => {
    scripterFetch(repondre(200, { ...ACCEPTEE, reconnect_secret: '' }));
    await lireStatutDemande('dem-1');
    expect(lireJetonWifi()).toBe('t1');
    expect(lireReconnexion()).toBeNull();
  });

  test('raises on a network failure', async () => {
    scripterFetch('reseau');
    await expect(lireStatutDemande('dem-1')).rejects.toThrow(messagesWifi.maitreInjoignable);
  });
});

describe('reconnecter', () => {
  test('without a usable record: refusal and no request', async () => {
    const appels = scripterFetch();
    expect(await reconnecter()).toEqual({ ok: false, erreur: messagesWifi.aucuneSession });
    memoriserReconnexion({ ...RECORD, reconnect_secret: '' });
    expect(await reconnecter()).toEqual({ ok: false, erreur: messagesWifi.aucuneSession });
    expect(appels).toEqual([]);
  });

  test('success stores the new token and saves the record again with the saved base address', async () => {
    memoriserReconnexion(RECORD);
    memoriserUrlMaitre('http://10.0.0.6:47820');
    const reponse = { ok: true, token: 'neuf', compte: { identifiant: 'marie' }, revision: 4 };
    const appels = scripterFetch(repondre(200, reponse));
    expect(await reconnecter()).toEqual({ ok: true, token: 'neuf' });
    expect(appels[0].corps).toEqual({ identifiant: 'marie', reconnect_secret: RECORD.reconnect_secret, device_label: 'Téléphone Android' });
    expect(lireJetonWifi()).toBe('neuf');
    expect(lireReconnexion()?.master_url).toBe('http://10.0.0.6:47820');
  });

  test.each([
    ['401 with the server sentence', repondre(401, { ok: false, revoque: true, erreur: 'Votre session a été révoquée : saisissez un nouveau code à 6 chiffres.' }), 'Votre session a été révoquée : saisissez un nouveau code à 6 chiffres.'],
    ['401 with an unreadable body', { statut: 401, corps: 'non', type: 'text/plain' }, messagesWifi.reconnexionRevoquee],
    ['revoque true under another status', repondre(400, { ok: false, revoque: true }), messagesWifi.reconnexionRevoquee],
  ])('%s: token and record go, flag and base address stay', async (_cas, etape, message) => {
    memoriserReconnexion(RECORD);
    memoriserJetonWifi('ancien');
    scripterFetch(etape);
    expect(await reconnecter()).toEqual({ ok: false, revoque: true, erreur: message });
    expect([lireJetonWifi(), lireReconnexion()]).toEqual(['', null]);
    expect(nav.local.valeurs.get(CLE_MODE_SECONDAIRE)).toBe('1');
    expect(lireUrlMaitre()).toBe(RECORD.master_url);
  });

  test.each([
    ['a network failure', 'reseau' as const, { horsLigne: true, erreur: messagesWifi.horsReseau }],
    ['a refusal with its sentence', repondre(500, { ok: false, erreur: 'Panne.' }), { erreur: 'Panne.' }],
    ['ok without token', repondre(200, { ok: true }), { erreur: messagesWifi.horsReseau }],
  ])('%s gives a refusal and keeps the record and the token', async (_cas, etape, attendu) => {
    memoriserReconnexion(RECORD);
    memoriserJetonWifi('ancien');
    scripterFetch(etape);
    expect(await reconnecter()).toEqual({ ok: false, ...attendu });
    expect(lireReconnexion()).toEqual(RECORD);
    expect(nav.session.valeurs.get(CLE_JETON)).toBe('ancien');
  });

  test('a sign-out made while the answer travels stores neither the new token nor the record again', async () => {
    memoriserReconnexion(RECORD);
    let repondreReconnexion: (reponse: Response) => void = () => undefined;
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resoudre) => (repondreReconnexion = resoudre))));
    const enCours = reconnecter();
    await vi.waitFor(() => expect(fetch).toHaveBeenCalledTimes(1));
    memoriserReconnexion(null);
    repondreReconnexion(new Response(JSON.stringify({ ok: true, token: 'neuf' }), { headers: { 'Content-Type': 'application/json' } }));
    expect(await enCours).toEqual({ ok: false, erreur: messagesWifi.aucuneSession });
    expect([lireJetonWifi(), lireReconnexion()]).toEqual(['', null]);
  });
});

describe('lireSelCompte', () => {
  test('asks for the trimmed, lower-cased, encoded name and returns the answer unchanged', async () => {
    const reponse = { ok: false, erreur: 'Identifiant collaborateur introuvable sur l\'appareil maître.' };
    const appels = scripterFetch(repondre(404, reponse));
    expect(await lireSelCompte('  Marie Ève ')).toEqual(reponse);
    expect(appels[0]).toMatchObject({ url: '/api/wifi/salt?identifiant=marie%20%C3%A8ve', cache: 'no-store' });
  });
});

describe('connecterCollaborateur', () => {
  const base: ParametresConnexion = {
    identifiant: ' Marie ',
    pin: '012345',
    motDePasse: 'initial1',
    selHex: 'a'.repeat(32),
    deviceLabel: 'Ordinateur Windows',
  };
  const SEL = 'a'.repeat(32);
  const NOUVEAU_SEL = 'f'.repeat(32);

  test.each([
    [
      'a plain login sends the salted hashes and empty new fields',
      {},
      { mot_de_passe_hash_hex: `h(initial1|${SEL})`, code_invite: '', nouveau_sel_hex: '', nouveau_pin_hash_hex: '', nouveau_mdp_hash_hex: '' },
    ],
    [
      'a five-digit new PIN sends three empty new fields',
      { nouveauPin: '12345', nouveauMotDePasse: 'nouveau-mdp', codeInvite: '654321' },
      { code_invite: '654321', nouveau_sel_hex: '', nouveau_pin_hash_hex: '', nouveau_mdp_hash_hex: '' },
    ],
    [
      'a valid new PIN with a 5-character password sends the new salt and PIN hash only',
      { nouveauPin: '999999', nouveauMotDePasse: 'court' },
      { nouveau_sel_hex: NOUVEAU_SEL, nouveau_pin_hash_hex: `h(999999|${NOUVEAU_SEL})`, nouveau_mdp_hash_hex: '' },
    ],
    [
      'a first access hashes the new secrets with the new salt',
      { nouveauPin: '999999', nouveauMotDePasse: 'secret6' },
      { nouveau_sel_hex: NOUVEAU_SEL, nouveau_pin_hash_hex: `h(999999|${NOUVEAU_SEL})`, nouveau_mdp_hash_hex: `h(secret6|${NOUVEAU_SEL})` },
    ],
    ['an account without password sends an empty hash', { motDePasse: '' }, { mot_de_passe_hash_hex: '' }],
  ])('%s', async (_cas, enPlus, attendu) => {
    const appels = scripterFetch(repondre(401, { ok: false, erreur: 'Code PIN incorrect.' }));
    expect(await connecterCollaborateur({ ...base, ...enPlus })).toEqual({ ok: false, erreur: 'Code PIN incorrect.' });
    expect(appels[0]).toMatchObject({ url: '/api/wifi/login', methode: 'POST' });
    expect(appels[0].corps).toMatchObject({ identifiant: 'marie', pin_hash_hex: `h(012345|${SEL})`, device_label: 'Ordinateur Windows', ...attendu });
    expect(Object.keys(appels[0].corps as object)).toEqual([
      'identifiant', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'code_invite',
      'nouveau_sel_hex', 'nouveau_pin_hash_hex', 'nouveau_mdp_hash_hex', 'device_label',
    ]);
    expect(JSON.stringify(appels[0].corps)).not.toMatch(/"(012345|initial1|999999|secret6)"/);
    expect(lireJetonWifi()).toBe('');
  });

  test('a successful login stores the token; raises when the owner cannot be reached', async () => {
    scripterFetch(repondre(200, { ok: true, token: 'jt', compte: { identifiant: 'marie' } }), 'reseau');
    await connecterCollaborateur(base);
    expect(lireJetonWifi()).toBe('jt');
    await expect(connecterCollaborateur(base)).rejects.toThrow(messagesWifi.maitreInjoignable);
  });
});

describe('deconnecterWifi', () => {
  test('removes the token first and sends the bearer token', async () => {
    memoriserJetonWifi('jt');
    const appels = scripterFetch(repondre(200, { ok: true }));
    await deconnecterWifi('jt');
    expect(lireJetonWifi()).toBe('');
    expect(appels[0]).toMatchObject({ url: '/api/wifi/logout', methode: 'POST', entetes: { authorization: 'Bearer jt' } });
  });

  test('with the owner unreachable it completes and keeps the record, flag and base address', async () => {
    vi.useFakeTimers();
    memoriserReconnexion(RECORD);
    memoriserJetonWifi('jt');
    scripterFetch('silence');
    const fin = deconnecterWifi('jt');
    expect(lireJetonWifi()).toBe('');
    await vi.advanceTimersByTimeAsync(8000);
    await expect(fin).resolves.toBeUndefined();
    expect(lireReconnexion()).toEqual(RECORD);
  });
});
