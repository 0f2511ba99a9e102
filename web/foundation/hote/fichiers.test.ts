// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enregistrerFichier, partagerFichier } from './fichiers';

const BASE64_PDF = btoa('%PDF-1.4');

function installerHote(invoke: (commande: string, args?: Record<string, unknown>) => Promise<unknown>) {
  const fn = vi.fn(invoke);
  vi.stubGlobal('__TALMOR__', { invoke: fn });
  return fn;
}

let clic: ReturnType<typeof vi.spyOn>;
let liens: HTMLAnchorElement[];

beforeEach(() => {
  liens = [];
  clic = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    expect(this.isConnected).toBe(true);
    liens.push(this);
  });
  URL.createObjectURL = vi.fn(() => 'blob:talmor/1');
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('enregistrerFichier inside the desktop host', () => {
  it('passes the four arguments and reports the saved path', async () => {
    const invoke = installerHote(async () => '/home/u/Documents/TALMOR Terres Vives Pro/bilan.pdf');
    const resultat = await enregistrerFichier('bilan.pdf', 'application/pdf', BASE64_PDF, true);
    expect(invoke).toHaveBeenCalledWith('enregistrer_fichier_local', {
      dossierApp: 'TALMOR Terres Vives Pro',
      nomFichier: 'bilan.pdf',
      contenuBase64: BASE64_PDF,
      ouvrirApres: true,
    });
    expect(resultat).toEqual({
      ok: true,
      chemin: '/home/u/Documents/TALMOR Terres Vives Pro/bilan.pdf',
      message: 'Fichier enregistré dans : /home/u/Documents/TALMOR Terres Vives Pro/bilan.pdf',
    });
  });

  it('reports a host failure and offers no download', async () => {
    installerHote(async () => {
      throw 'Écriture fichier impossible : disque plein';
    });
    const resultat = await enregistrerFichier('bilan.pdf', 'application/pdf', BASE64_PDF);
    expect(resultat).toEqual({ ok: false, message: "Échec d'enregistrement Windows : Écriture fichier impossible : disque plein" });
    expect(clic).not.toHaveBeenCalled();
    expect(URL.createObjectURL).not.toHaveBeenCalled();
  });
});

describe('enregistrerFichier in a plain browser', () => {
  it('clicks a download link, removes it at once and revokes its URL after 1.5 s', async () => {
    vi.useFakeTimers();
    const resultat = await enregistrerFichier('export.csv', 'text/csv', btoa('a;b\n1;2'), true);
    expect(resultat).toEqual({ ok: true, chemin: 'export.csv', message: 'Fichier « export.csv » téléchargé.' });
    expect(liens).toHaveLength(1);
    expect(liens[0].download).toBe('export.csv');
    expect(liens[0].href).toBe('blob:talmor/1');
    expect(liens[0].isConnected).toBe(false);


    vi.advanceTimersByTime(1_499);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:talmor/1');
  });

  it('offers the decoded bytes with the given type', async () => {
    await enregistrerFichier('notes.txt', 'text/plain', btoa('Récolte'.replace('é', '\xe9')));
    const blob = vi.mocked(URL.createObjectURL).mock.calls[0][0] as Blob;
    expect(blob.type).toBe('text/plain');
    const octets = await new Promise<Uint8Array>((resolve) => {
      const lecteur = new FileReader();
      lecteur.onload = () => resolve(new Uint8Array(lecteur.result as ArrayBuffer));
      lecteur.readAsArrayBuffer(blob);
    });
    expect(Array.from(octets)).toEqual([0x52, 0xe9, 0x63, 0x6f, 0x6c, 0x74, 0x65]);
  });

  it('reports a text that is not base64', async () => {
    const resultat = await enregistrerFichier('x.pdf', 'application/pdf', 'pas du base64 !');
    expect(resultat.ok).toBe(false);
    expect(resultat.message.startsWith('Échec du téléchargement : ')).toBe(true);
    expect(clic).not.toHaveBeenCalled();
  });
});

describe('partagerFichier', () => {
  it('saves without opening inside the host and answers with the full path', async () => {
    const invoke = installerHote(async () => '/home/u/Documents/TALMOR Terres Vives Pro/sync.json');
    const resultat = await partagerFichier('sync.json', 'application/json', btoa('{}'), 'Paquet');
    expect(invoke.mock.calls[0][1]).toMatchObject({ ouvrirApres: false });
    expect(resultat).toEqual({
      ok: true,
      chemin: '/home/u/Documents/TALMOR Terres Vives Pro/sync.json',
      message: 'Fichier prêt à partager : /home/u/Documents/TALMOR Terres Vives Pro/sync.json',
    });
  });

  it('answers with the file name in a plain browser', async () => {
    const resultat = await partagerFichier('sync.json', 'application/json', btoa('{}'));
    expect(resultat.message).toBe('Fichier prêt à partager : sync.json');
  });

  it("passes the save's failure message on unchanged", async () => {
    installerHote(async () => {
      throw 'Création dossier impossible : accès refusé';
    });
    expect(await partagerFichier('a.csv', 'text/csv', '')).toEqual({
      ok: false,
      message: "Échec d'enregistrement Windows : Création dossier impossible : accès refusé",
    });
  });
});
