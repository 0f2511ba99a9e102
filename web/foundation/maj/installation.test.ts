import 'fake-indexeddb/auto';
import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { enregistrerFichier } from '../hote/fichiers';
import { baseLocale } from '../store/base';
import { CLE_COPIE_PREVENTIVE } from '../store/types';
import { empreinteSha256Octets, installerMiseAJour, telechargerEtLancerMaj } from './installation';
import { RAISONS_MANIFESTE } from './manifeste';
import { manifesteSigne, paireCles } from '../essais/manifestesSignes';

vi.mock('../hote/fichiers', async (original) => ({
  ...(await original<typeof import('../hote/fichiers')>()),
  enregistrerFichier: vi.fn(),
}));

const cle = paireCles(5);
const CLES = [cle.publique];
const INSTALLEUR = Uint8Array.from({ length: 3_000 }, (_, i) => (i < 2 ? [0x4d, 0x5a][i] : (i * 7) & 0xff));
const EMPREINTE = createHash('sha256').update(INSTALLEUR).digest('hex');
const manifeste = manifesteSigne(cle, { sha256_binaire: EMPREINTE, size_bytes: INSTALLEUR.length });

type Etape = [number, number, number, string];
function suivre() {
  const etapes: Etape[] = [];
  return { etapes, onProgression: (...etape: Etape) => void etapes.push(etape) };
}

function hote(reponse: () => Promise<unknown>) {
  const invoke = vi.fn((_commande: string, _args?: Record<string, unknown>) => reponse());
  vi.stubGlobal('__TALMOR__', { invoke });
  return invoke;
}

const actions = async () => (await baseLocale.journal.orderBy('sequence').toArray()).map((entree) => [entree.action, entree.cible, entree.details]);

beforeEach(async () => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
  await baseLocale.tableFiches('parcelles_terres_vives').bulkPut([
    { id: 'p1', nom_parcelle: 'Bas-fond' },
    { id: 'p2', nom_parcelle: 'Colline' },
  ] as never);
  await baseLocale.tableFiches('ventes_tresorerie_terres_vives').put({ id: 'v1' } as never);
  await baseLocale.parametres.put({ cle: 'structure', valeur: { nomOrganisme: 'Ferme Nord' } });
  vi.mocked(enregistrerFichier).mockReset();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('installerMiseAJour inside the desktop host', () => {
  it('copies the data, has the host download and start the installer, and journals both', async () => {
    const invoke = hote(async () =>
      JSON.stringify({ message: 'Installeur Windows vérifié (SHA-256 conforme) et lancé.', ok: true, path: 'C:/maj/setup.exe', sha256: EMPREINTE }),
    );
    const { etapes, onProgression } = suivre();
    const resultat = await installerMiseAJour({ manifeste: { ...manifeste, sha256_binaire: ` ${EMPREINTE.toUpperCase()}` }, utilisateur: 'awa', onProgression, cles: CLES });

    expect(resultat).toEqual({ ok: true, cheminLocal: 'C:/maj/setup.exe', message: 'Installeur Windows vérifié (SHA-256 conforme) et lancé.' });
    expect(invoke).toHaveBeenCalledWith('telecharger_et_lancer_maj_exe', {
      url: manifeste.download_url,
      nomFichier: 'TALMOR_terres-vives_v2.3.0.exe',
      sha256Attendu: EMPREINTE,
    });
    expect(etapes.map(([p]) => p)).toEqual([2, 5, 20, 100]);
    expect(etapes[0][3]).toMatch(/^Sauvegarde locale préventive de vos données.*…$/);
    expect(etapes.slice(1)).toEqual([
      [5, 0, 0, 'Téléchargement sécurisé de la mise à jour…'],
      [20, 0, 0, 'Téléchargement en cours (20 %)…'],
      [100, 0, 0, 'Téléchargement en cours (100 %)…'],
    ]);
    expect(await actions()).toEqual([
      ['SAUVEGARDE_PREVENTIVE_MAJ', '2.2.0', '3 fiche(s) protégées'],
      ['INSTALLATION_MAJ_VERIFIEE', '2.3.0', EMPREINTE.slice(0, 16)],
    ]);

    const copie = (await baseLocale.meta.get(CLE_COPIE_PREVENTIVE))?.valeur as Record<string, unknown>;
    expect(Object.keys(copie)).toEqual(['cree_le_utc', 'version_avant_maj', 'identifiant_paquet', 'total_fiches', 'structure', 'comptes_nb', 'tables']);
    expect(copie).toMatchObject({ version_avant_maj: '2.2.0', identifiant_paquet: 'com.talmor.terres_vives', total_fiches: 3, structure: { nomOrganisme: 'Ferme Nord' }, comptes_nb: 0 });
    expect(Object.keys(copie.tables as object)).toEqual(baseLocale.tablesFiches);
  });

  it('refuses a manifest altered after the check before any copy is made', async () => {
    const invoke = hote(async () => '{}');
    const resultat = await installerMiseAJour({ manifeste: { ...manifeste, sha256_binaire: 'cd'.repeat(32) }, cles: CLES });
    expect(resultat).toEqual({ ok: false, cheminLocal: '', message: RAISONS_MANIFESTE.signatureRefusee });
    expect(invoke).not.toHaveBeenCalled();
    expect(await baseLocale.meta.get(CLE_COPIE_PREVENTIVE)).toBeUndefined();
    expect(await actions()).toEqual([]);
  });

  test.each([
    ['rejects', async () => Promise.reject('Téléchargement interrompu. Appuyez sur Réessayer.'), 'Échec de la mise à jour Windows : Téléchargement interrompu. Appuyez sur Réessayer.'],
    ['answers something unreadable', async () => 'pas du JSON', expect.stringMatching(/^Échec de la mise à jour Windows : ./)],
  ])('keeps the copy but journals no installation when the host %s', async (_cas, reponse, message) => {
    hote(reponse);
    expect(await installerMiseAJour({ manifeste, cles: CLES })).toEqual({ ok: false, cheminLocal: '', message });
    expect(await baseLocale.meta.get(CLE_COPIE_PREVENTIVE)).toBeDefined();
    expect((await actions()).map(([action]) => action)).toEqual(['SAUVEGARDE_PREVENTIVE_MAJ']);
  });

  it('stops before any download when the copy cannot be written', async () => {
    const invoke = hote(async () => '{}');
    vi.spyOn(baseLocale.meta, 'put').mockRejectedValue(new Error('Quota dépassé'));
    await expect(installerMiseAJour({ manifeste, cles: CLES })).rejects.toThrow('Quota dépassé');
    expect(invoke).not.toHaveBeenCalled();
  });

  it('names a manifest without file name after the slug and the version', async () => {
    const invoke = hote(async () => '{"ok":true,"path":"p"}');
    const sansNom = manifesteSigne(cle, { filename: undefined, sha256_binaire: EMPREINTE });
    expect((await installerMiseAJour({ manifeste: sansNom, cles: CLES })).message).toBe('Installeur Windows vérifié et lancé.');
    expect(invoke.mock.calls[0][1]).toMatchObject({ nomFichier: 'TALMOR_terres-vives_v2.3.0.exe' });
  });
});

describe('telechargerEtLancerMaj', () => {
  it('is unavailable without the host', async () => {
    expect(await telechargerEtLancerMaj({ url: 'u', nomFichier: 'n', sha256Attendu: EMPREINTE })).toEqual({
      ok: false,
      lancee: false,
      chemin: '',
      message: 'Support natif indisponible.',
    });
  });
});

describe('installerMiseAJour in a page without the host', () => {
  function serveur(reponse: () => Response | Promise<Response>) {
    const fetchMock = vi.fn(async (_url: string) => reponse());
    vi.stubGlobal('fetch', fetchMock);
    return fetchMock;
  }
  const flux = (...morceaux: Uint8Array[]) =>
    new ReadableStream<Uint8Array>({
      start(controleur) {
        for (const morceau of morceaux) controleur.enqueue(morceau);
        controleur.close();
      },
    });

  it('downloads in chunks, checks the digest and offers the file', async () => {
    vi.mocked(enregistrerFichier).mockResolvedValue({ ok: true, chemin: 'TALMOR_terres-vives_v2.3.0.exe', message: '' });
    const fetchMock = serveur(
      () => new Response(flux(INSTALLEUR.subarray(0, 1_000), INSTALLEUR.subarray(1_000)), { headers: { 'Content-Length': '3000' } }),
    );
    const { etapes, onProgression } = suivre();
    const resultat = await installerMiseAJour({ manifeste, utilisateur: 'awa', onProgression, cles: CLES });

    expect(fetchMock).toHaveBeenCalledWith(manifeste.download_url);
    expect(etapes.map(([p]) => p)).toEqual([2, 33, 96, 98, 100]);
    expect(etapes[1]).toEqual([33, 0, 0, 'Téléchargement : 0 Mo / 0 Mo']);
    expect(etapes[3][3]).toBe("Contrôle d'intégrité SHA-256 et signature…");
    expect(etapes[4][3]).toBe('Mise à jour vérifiée prête.');
    const [nom, type, base64, ouvrir] = vi.mocked(enregistrerFichier).mock.calls[0];
    expect([nom, type, ouvrir]).toEqual(['TALMOR_terres-vives_v2.3.0.exe', 'application/octet-stream', true]);
    expect(Buffer.from(base64, 'base64').equals(Buffer.from(INSTALLEUR))).toBe(true);
    expect(resultat).toEqual({
      ok: true,
      cheminLocal: 'TALMOR_terres-vives_v2.3.0.exe',
      message:
        "Fichier de mise à jour v2.3.0 vérifié (SHA-256 conforme) et enregistré. Ouvrez-le pour terminer l'installation sans perdre vos données.",
    });
    expect((await actions()).at(-1)).toEqual(['TELECHARGEMENT_MAJ_VERIFIEE', '2.3.0', EMPREINTE.slice(0, 16)]);
  });

  it('reports 60 % and no total without any known size', async () => {
    vi.mocked(enregistrerFichier).mockResolvedValue({ ok: true, chemin: 'x.exe', message: '' });
    serveur(() => new Response(flux(INSTALLEUR)));
    const { etapes, onProgression } = suivre();
    await installerMiseAJour({ manifeste: manifesteSigne(cle, { sha256_binaire: EMPREINTE, size_bytes: undefined }), onProgression, cles: CLES });
    expect(etapes[1]).toEqual([60, 0, 0, 'Téléchargement : 0 Mo']);
  });

  it('takes the manifest size when the answer gives no length', async () => {
    vi.mocked(enregistrerFichier).mockResolvedValue({ ok: true, chemin: 'x.exe', message: '' });
    serveur(() => new Response(flux(INSTALLEUR.subarray(0, 1_500), INSTALLEUR.subarray(1_500))));
    const { etapes, onProgression } = suivre();
    await installerMiseAJour({ manifeste, onProgression, cles: CLES });
    expect(etapes.slice(1, 3).map(([p]) => p)).toEqual([50, 96]);
  });

  it('drops a file whose digest differs and saves nothing', async () => {
    serveur(() => new Response(flux(INSTALLEUR.subarray(1))));
    const resultat = await installerMiseAJour({ manifeste, cles: CLES });
    expect(resultat.message).toBe(
      'Contrôle de sécurité refusé : le fichier reçu a été endommagé sur le réseau et a été supprimé. Vos données sont intactes.',
    );
    expect(enregistrerFichier).not.toHaveBeenCalled();
  });

  test.each([
    ['an error status', () => new Response('introuvable', { status: 404 }), 'Le téléchargement a été interrompu (code 404). Appuyez sur Réessayer.'],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch')), 'Le téléchargement a été coupé avant la fin. Vos données sont intactes : appuyez sur Réessayer.'],
    [
      'a cut in the middle',
      () => {
        let lectures = 0;
        const coupe = new ReadableStream<Uint8Array>({
          pull(controleur) {
            if (lectures++ === 0) controleur.enqueue(INSTALLEUR.subarray(0, 100));
            else controleur.error(new Error('connexion perdue'));
          },
        });
        return new Response(coupe);
      },
      'Le téléchargement a été coupé avant la fin. Vos données sont intactes : appuyez sur Réessayer.',
    ],
  ])('reports %s', async (_cas, reponse, message) => {
    serveur(reponse);
    expect(await installerMiseAJour({ manifeste, cles: CLES })).toEqual({ ok: false, cheminLocal: '', message });
    expect(enregistrerFichier).not.toHaveBeenCalled();
    expect((await actions()).map(([action]) => action)).toEqual(['SAUVEGARDE_PREVENTIVE_MAJ']);
  });

  it("passes a failed save's message on and journals no download", async () => {
    vi.mocked(enregistrerFichier).mockResolvedValue({ ok: false, message: 'Échec du téléchargement : refusé' });
    serveur(() => new Response(flux(INSTALLEUR)));
    expect(await installerMiseAJour({ manifeste, cles: CLES })).toEqual({ ok: false, cheminLocal: '', message: 'Échec du téléchargement : refusé' });
    expect((await actions()).map(([action]) => action)).toEqual(['SAUVEGARDE_PREVENTIVE_MAJ']);
  });
});

describe('empreinteSha256Octets', () => {
  test.each([0, 1, 64, 3_000])('hashes exactly %i bytes', async (taille) => {
    const octets = INSTALLEUR.subarray(0, taille);
    expect(await empreinteSha256Octets(octets)).toBe(createHash('sha256').update(octets).digest('hex'));
  });
});
