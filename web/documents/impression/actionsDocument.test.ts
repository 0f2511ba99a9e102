import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { differe, documentTest } from '../essais/documentsEssai';

const mocks = vi.hoisted(() => ({
  enregistrerFichier: vi.fn(),
  imprimerDocument: vi.fn(),
  partagerWhatsapp: vi.fn(),
  rendrePdfBase64: vi.fn(),
}));
vi.mock('../../foundation/hote/fichiers', () => ({ enregistrerFichier: mocks.enregistrerFichier }));
vi.mock('../../foundation/hote/impression', () => ({ imprimerDocument: mocks.imprimerDocument }));
vi.mock('../../foundation/hote/whatsapp', () => ({ partagerWhatsapp: mocks.partagerWhatsapp }));
vi.mock('../moteurPdf', () => ({ rendrePdfBase64: mocks.rendrePdfBase64 }));

const { envoyerSurWhatsapp, exporterPdf, imprimerOptionsDocument, nomFichierPdf, produirePdfBase64, uneALaFois } = await import('./actionsDocument');

beforeEach(() => {
  mocks.rendrePdfBase64.mockResolvedValue('JVBERi0=');
  mocks.enregistrerFichier.mockResolvedValue({ ok: true, chemin: 'C:\\Documents\\liste.pdf', message: 'Fichier enregistré dans : C:\\Documents\\liste.pdf' });
  mocks.imprimerDocument.mockResolvedValue({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
  mocks.partagerWhatsapp.mockResolvedValue({ ok: true });
});
afterEach(() => vi.clearAllMocks());

describe('nomFichierPdf', () => {
  it.each([
    ['liste-ventes', 'liste-ventes.pdf'],
    ['liste-ventes.pdf', 'liste-ventes.pdf'],
    ['LISTE.PDF', 'LISTE.PDF.pdf'],
    ['', '.pdf'],
  ])('%s becomes %s', (nom, attendu) => {
    expect(nomFichierPdf(nom)).toBe(attendu);
  });
});

describe('produirePdfBase64', () => {
  it('renders the definition and hands back its text', async () => {
    const r = await produirePdfBase64(documentTest({ orientation: 'landscape' }));
    expect(r).toMatchObject({ ok: true, base64: 'JVBERi0=' });
    expect(r.definition?.pageOrientation).toBe('landscape');
    expect(mocks.rendrePdfBase64).toHaveBeenCalledWith(r.definition);
  });

  it('rejects with the engine error', async () => {
    mocks.rendrePdfBase64.mockRejectedValueOnce(new Error('moteur'));
    await expect(produirePdfBase64(documentTest())).rejects.toThrow('moteur');
  });
});

describe('exporterPdf', () => {
  it('saves the PDF under its name and opens it by default', async () => {
    const r = await exporterPdf(documentTest(), 'liste');
    expect(mocks.enregistrerFichier).toHaveBeenCalledWith('liste.pdf', 'application/pdf', 'JVBERi0=', true);
    expect(r).toMatchObject({ ok: true, chemin: 'C:\\Documents\\liste.pdf', message: 'Fichier enregistré dans : C:\\Documents\\liste.pdf' });
    expect(r.definition?.pageSize).toBe('A4');
    await exporterPdf(documentTest(), 'liste.pdf', false);
    expect(mocks.enregistrerFichier).toHaveBeenLastCalledWith('liste.pdf', 'application/pdf', 'JVBERi0=', false);
  });

  it('reports a failed save as not done, without throwing', async () => {
    mocks.enregistrerFichier.mockResolvedValueOnce({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
    await expect(exporterPdf(documentTest(), 'x')).resolves.toMatchObject({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
  });

  it('a second press of the same request while it runs gives no second file and the same result', async () => {
    const rendu = differe<string>();
    mocks.rendrePdfBase64.mockReturnValueOnce(rendu.promesse);
    // The module screen names each file after the time of the press.
    const premiere = exporterPdf(documentTest(), 'liste-1', false);
    const seconde = exporterPdf(documentTest(), 'liste-2', false);
    rendu.resoudre('JVBERi0=');
    const [r1, r2] = await Promise.all([premiere, seconde]);
    expect(r2).toBe(r1);
    expect(mocks.rendrePdfBase64).toHaveBeenCalledTimes(1);
    expect(mocks.enregistrerFichier).toHaveBeenCalledTimes(1);
    await exporterPdf(documentTest(), 'liste-3', false);
    expect(mocks.enregistrerFichier).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['« Ouvrir dans lecteur externe » while « Enregistrer PDF » renders', documentTest(), true],
    ['another document while the first renders', documentTest({ titre: 'Autre' }), false],
  ])('%s runs and reports its own result', async (_cas, autre, ouvrirApres) => {
    const rendu = differe<string>();
    mocks.rendrePdfBase64.mockReturnValueOnce(rendu.promesse).mockResolvedValueOnce('JVBERi1B');
    mocks.enregistrerFichier.mockImplementation(async (nom: string, _type: string, _base64: string, ouvrir: boolean) => ({
      ok: true,
      chemin: nom,
      message: ouvrir ? `Fichier ouvert : ${nom}` : `Fichier enregistré dans : ${nom}`,
    }));
    const premiere = exporterPdf(documentTest(), 'a', false);
    const seconde = exporterPdf(autre, 'b', ouvrirApres);
    const r2 = await seconde;
    rendu.resoudre('JVBERi0=');
    const r1 = await premiere;
    expect(r1.message).toBe('Fichier enregistré dans : a.pdf');
    expect(r2.message).toBe(ouvrirApres ? 'Fichier ouvert : b.pdf' : 'Fichier enregistré dans : b.pdf');
    expect(mocks.enregistrerFichier.mock.calls.map((appel) => [appel[0], appel[2], appel[3]])).toEqual([
      ['b.pdf', 'JVBERi1B', ouvrirApres],
      ['a.pdf', 'JVBERi0=', false],
    ]);
  });

  it('takes presses again after a failed rendering', async () => {
    mocks.rendrePdfBase64.mockRejectedValueOnce(new Error('police'));
    await expect(exporterPdf(documentTest(), 'a')).rejects.toThrow('police');
    await expect(exporterPdf(documentTest(), 'a')).resolves.toMatchObject({ ok: true });
  });
});

describe('imprimerOptionsDocument', () => {
  it('prints the page in the document orientation, portrait when absent', async () => {
    const r = await imprimerOptionsDocument(documentTest({ titre: 'Journal' }));
    const [base64, html, titre, orientation] = mocks.imprimerDocument.mock.calls[0];
    expect([base64, titre, orientation]).toEqual(['JVBERi0=', 'Journal', 'portrait']);
    expect(html).toContain('@page{size:A4 portrait;');
    expect(r).toMatchObject({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
    expect(r.definition?.pageOrientation).toBe('portrait');
    await imprimerOptionsDocument(documentTest({ orientation: 'landscape' }));
    expect(mocks.imprimerDocument.mock.calls[1][3]).toBe('landscape');
  });

  it('a second press on the same document gives one print; another document prints too', async () => {
    const impression = differe<{ ok: true; message: string }>();
    mocks.imprimerDocument.mockReturnValueOnce(impression.promesse);
    const premiere = imprimerOptionsDocument(documentTest());
    await Promise.resolve();
    const seconde = imprimerOptionsDocument(documentTest());
    const autre = imprimerOptionsDocument(documentTest({ titre: 'Autre' }));
    expect(await autre).toMatchObject({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
    impression.resoudre({ ok: true, message: "Fenêtre d'impression ouverte." });
    expect(await seconde).toBe(await premiere);
    expect(mocks.imprimerDocument.mock.calls.map((appel) => appel[2])).toEqual(['Document', 'Autre']);
  });
});

describe('uneALaFois', () => {
  it('runs again once the running call is over, and keeps separate actions apart', async () => {
    let appels = 0;
    const action = uneALaFois(async () => ++appels);
    const autre = uneALaFois(async () => 'autre');
    const [a, b, c] = await Promise.all([action(), action(), autre()]);
    expect([a, b, c]).toEqual([1, 1, 'autre']);
    expect(await action()).toBe(2);
  });

  it('turns a synchronous throw into a rejection and frees the guard', async () => {
    let fois = 0;
    const action = uneALaFois(async () => {
      fois += 1;
      if (fois === 1) throw new Error('une fois');
      return 'ok';
    });
    await expect(action()).rejects.toThrow('une fois');
    await expect(action()).resolves.toBe('ok');
  });
});

describe('envoyerSurWhatsapp', () => {
  it('hands the text over without waiting, to the support number by default', () => {
    mocks.partagerWhatsapp.mockRejectedValueOnce(new Error('fenêtre refusée'));
    expect(envoyerSurWhatsapp('Bonjour')).toBeUndefined();
    expect(mocks.partagerWhatsapp).toHaveBeenCalledWith('Bonjour', expect.stringMatching(/^\d+$/));
    envoyerSurWhatsapp('Invitation', '+242 06 111 22 33');
    expect(mocks.partagerWhatsapp).toHaveBeenLastCalledWith('Invitation', '+242 06 111 22 33');
  });
});
