import { afterEach, describe, expect, it, test, vi } from 'vitest';
import {
  arreterServeurWifi,
  confirmerMutationsWifi,
  decouvrirMaitreWifi,
  deciderDemandeWifi,
  demarrerServeurWifi,
  etatServeurWifiParDefaut,
  lireEtatServeurWifi,
  publierSnapshotWifi,
  revoquerSessionWifi,
  tirerMutationsWifi,
} from './serveurWifi';

const ETAT_HOTE = {
  actif: true,
  demandes: [{ id: 'd1' }],
  ip: '127.0.0.1',
  port: 47821,
  revision: 7,
  sessions: [{ token: 'abc' }],
  url_base: 'http://127.0.0.1:47821',
};
const TIRAGE_HOTE = { comptes_maj: null, demandes: [], invitations_maj: null, mutations: [{ op_uuid: 'o1' }], revision: 8, sessions: [] };

function installerHote(reponse: (commande: string) => Promise<unknown>) {
  const invoke = vi.fn((commande: string, _args?: Record<string, unknown>) => reponse(commande));
  vi.stubGlobal('__TALMOR__', { invoke });
  return invoke;
}

afterEach(() => vi.unstubAllGlobals());

// Each control: how it is called, the command and argument object it sends, the host's text and what comes back.
const controles = [
  ['demarrerServeurWifi', () => demarrerServeurWifi('{"tables":{}}'), 'demarrer_serveur_wifi', { port: 47820, snapshotJson: '{"tables":{}}' }, JSON.stringify(ETAT_HOTE), ETAT_HOTE],
  ['arreterServeurWifi', () => arreterServeurWifi(), 'arreter_serveur_wifi', undefined, null, { ok: true }],
  ['lireEtatServeurWifi', () => lireEtatServeurWifi(), 'etat_serveur_wifi', undefined, JSON.stringify(ETAT_HOTE), ETAT_HOTE],
  ['publierSnapshotWifi', () => publierSnapshotWifi('{}'), 'maj_snapshot_wifi', { snapshotJson: '{}' }, '{"ok":true,"revision":9}', { ok: true, revision: 9 }],
  ['deciderDemandeWifi', () => deciderDemandeWifi('d1', false), 'decider_demande_wifi', { demandeId: 'd1', accepter: false }, JSON.stringify(ETAT_HOTE), ETAT_HOTE],
  ['decouvrirMaitreWifi', () => decouvrirMaitreWifi('com.talmor.terres_vives', '004217'), 'decouvrir_maitre_wifi', { pkg: 'com.talmor.terres_vives', code: '004217' }, '{"ok":true,"url_base":"http://127.0.0.1:47820"}', { ok: true, url_base: 'http://127.0.0.1:47820' }],
  ['tirerMutationsWifi', () => tirerMutationsWifi(), 'tirer_mutations_wifi', { garder: true }, JSON.stringify(TIRAGE_HOTE), TIRAGE_HOTE],
  ['confirmerMutationsWifi', () => confirmerMutationsWifi(['o1']), 'confirmer_mutations_wifi', { opUuids: ['o1'] }, '{"confirmees":1,"ok":true}', { confirmees: 1, ok: true }],
  ['revoquerSessionWifi', () => revoquerSessionWifi('abc'), 'revoquer_session_wifi', { token: 'abc' }, null, { ok: true }],
] as const;

describe('inside the desktop host', () => {
  test.each(controles)('%s calls its command and passes the answer on', async (_nom, appeler, commande, args, texte, attendu) => {
    const invoke = installerHote(async () => texte);
    expect(await appeler()).toEqual(attendu);
    expect(invoke).toHaveBeenCalledTimes(1);
    // The commands without arguments receive no argument object at all.
    expect(invoke.mock.calls[0]).toEqual(args === undefined ? [commande] : [commande, args]);
  });

  const rejetees = controles.filter(([nom]) => nom !== 'lireEtatServeurWifi' && nom !== 'decouvrirMaitreWifi');
  test.each(rejetees)("%s rejects with the host's French text", async (_nom, appeler) => {
    installerHote(async () => {
      throw 'Impossible d\'ouvrir le port Wi-Fi local : adresse déjà utilisée';
    });
    await expect(appeler()).rejects.toBe("Impossible d'ouvrir le port Wi-Fi local : adresse déjà utilisée");
  });

  it('reads the default state when the host fails or answers something that is not JSON', async () => {
    installerHote(async () => {
      throw 'panne';
    });
    expect(await lireEtatServeurWifi()).toEqual(etatServeurWifiParDefaut);
    installerHote(async () => 'pas du JSON');
    const etat = await lireEtatServeurWifi();
    expect(etat).toEqual(etatServeurWifiParDefaut);
    expect(etat).not.toHaveProperty('demandes');
  });

  it('rejects a pull whose answer is not JSON', async () => {
    installerHote(async () => 'pas du JSON');
    await expect(tirerMutationsWifi()).rejects.toBeInstanceOf(SyntaxError);
  });

  it('answers ok false when discovery fails or finds nothing', async () => {
    installerHote(async () => {
      throw 'Découverte interrompue : annulée';
    });
    expect(await decouvrirMaitreWifi('pkg')).toEqual({ ok: false });
    const invoke = installerHote(async () => '{"ok":false}');
    expect(await decouvrirMaitreWifi('pkg')).toEqual({ ok: false });
    expect(invoke).toHaveBeenCalledWith('decouvrir_maitre_wifi', { pkg: 'pkg', code: '' });
  });

  it('passes the port the caller gives', async () => {
    const invoke = installerHote(async () => JSON.stringify(ETAT_HOTE));
    await demarrerServeurWifi('{}', 0);
    expect(invoke).toHaveBeenCalledWith('demarrer_serveur_wifi', { port: 0, snapshotJson: '{}' });
  });
});

describe('outside the desktop host', () => {
  it('reads the default state, without any demandes key', async () => {
    const etat = await lireEtatServeurWifi();
    expect(etat).toEqual({ actif: false, ip: '127.0.0.1', port: 47820, url_base: '', sessions: [], revision: 0 });
    expect(Object.keys(etat)).toEqual(['actif', 'ip', 'port', 'url_base', 'sessions', 'revision']);
  });

  it("starts nothing and reports the page's origin", async () => {
    vi.stubGlobal('location', { origin: 'http://127.0.0.1:5173' });
    expect(await demarrerServeurWifi('{}')).toEqual({ ...etatServeurWifiParDefaut, url_base: 'http://127.0.0.1:5173' });
  });

  test.each([
    ['arreterServeurWifi', () => arreterServeurWifi(), { ok: true }],
    ['publierSnapshotWifi', () => publierSnapshotWifi('{}'), { ok: false, revision: 0 }],
    ['deciderDemandeWifi', () => deciderDemandeWifi('d1', true), etatServeurWifiParDefaut],
    ['decouvrirMaitreWifi', () => decouvrirMaitreWifi('pkg', '123456'), { ok: false }],
    ['tirerMutationsWifi', () => tirerMutationsWifi(), { mutations: [], sessions: [], revision: 0 }],
    ['confirmerMutationsWifi', () => confirmerMutationsWifi(['o1']), { ok: true, confirmees: 0 }],
    ['revoquerSessionWifi', () => revoquerSessionWifi('abc'), { ok: true }],
  ])('%s gives its fixed answer', async (_nom, appeler, attendu) => {
    expect(await appeler()).toEqual(attendu);
  });

  it('hands out fresh default states that callers cannot spoil', async () => {
    const premier = await lireEtatServeurWifi();
    premier.sessions.push({ token: 'x' });
    expect((await lireEtatServeurWifi()).sessions).toEqual([]);
  });
});
