import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { definitionTitreOfficiel } from './definitionTitre';
import { construireHtmlTitre } from './htmlTitre';
import { corpsTitreOfficiel, nomFichierTitre, tailleNomApprenant, titreTitreOfficiel, type DemandeTitreOfficiel } from './textesTitre';

const mocks = vi.hoisted(() => ({ enregistrerFichier: vi.fn(), imprimerDocument: vi.fn(), rendrePdfBase64: vi.fn() }));
vi.mock('../../foundation/hote/fichiers', () => ({ enregistrerFichier: mocks.enregistrerFichier }));
vi.mock('../../foundation/hote/impression', () => ({ imprimerDocument: mocks.imprimerDocument }));
vi.mock('../moteurPdf', () => ({ rendrePdfBase64: mocks.rendrePdfBase64 }));
const { exporterTitreOfficiel, imprimerTitreOfficiel } = await import('./actionsTitre');

// 60 characters with accents.
const NOM_LONG = 'Marie-Françoise Éléonore Ngoma-Kouassi de la Préfecture Kéni';

const certificat: DemandeTitreOfficiel = {
  typeTitre: 'certificat',
  apprenant: 'Awa Diallo',
  moduleNom: 'Parcelles',
  note: 16,
  dateReussite: '12/12/2026',
  dateDelivrance: '12/12/2026',
  reference: 'CERT-TVX-MODULE1-1234',
};
const diplome: DemandeTitreOfficiel = { typeTitre: 'diplome', apprenant: 'Awa Diallo', dateReussite: '14/12/2026', dateDelivrance: '14/12/2026', reference: 'DIPL-TVX-0042' };

beforeEach(() => {
  mocks.rendrePdfBase64.mockResolvedValue('JVBERi0=');
  mocks.enregistrerFichier.mockResolvedValue({ ok: true, chemin: 'C:\\x.pdf', message: 'Fichier enregistré dans : C:\\x.pdf' });
  mocks.imprimerDocument.mockResolvedValue({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
});
afterEach(() => vi.clearAllMocks());

describe('texts of the titles', () => {
  it.each([
    [
      'pdf',
      "TALMOR certifie que Awa Diallo a réussi avec succès le module « Parcelles » de la formation officielle à l'utilisation de TALMOR Terres Vives Pro, avec la note vérifiée de 16/20 (seuil requis : 14/20).",
      "TALMOR certifie que Awa Diallo a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier TALMOR Terres Vives Pro (v2.2.0).",
    ],
    [
      'impression',
      "TALMOR certifie que Awa Diallo a réussi avec succès le module « Parcelles » de la formation officielle à l'utilisation de TALMOR Terres Vives Pro, avec la note vérifiée de 16/20.",
      "TALMOR certifie que Awa Diallo a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier TALMOR Terres Vives Pro (v2.2.0).",
    ],
    [
      'visualiseur',
      'TALMOR certifie que Awa Diallo a réussi le module « Parcelles » de TALMOR Terres Vives Pro avec la note vérifiée de 16/20.',
      "TALMOR certifie que Awa Diallo a réussi l'intégralité des 5 modules de formation officielle à l'utilisation de TALMOR Terres Vives Pro.",
    ],
  ] as const)('the %s body of the certificate and the diploma', (version, texteCertificat, texteDiplome) => {
    expect(corpsTitreOfficiel(certificat, version)).toBe(texteCertificat);
    expect(corpsTitreOfficiel(diplome, version)).toBe(texteDiplome);
  });

  it('titles, file names, and a certificate without mark reads 0', () => {
    expect(titreTitreOfficiel(certificat)).toBe('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    expect(titreTitreOfficiel(diplome)).toBe('DIPLÔME OFFICIEL TALMOR DE FIN DE FORMATION');
    expect(nomFichierTitre(certificat)).toBe('Certificat-TALMOR-CERT-TVX-MODULE1-1234.pdf');
    expect(nomFichierTitre(diplome)).toBe('Diplome-TALMOR-DIPL-TVX-0042.pdf');
    expect(corpsTitreOfficiel({ ...certificat, note: undefined }, 'pdf')).toContain('avec la note vérifiée de 0/20 (seuil requis : 14/20).');
  });

  it.each([
    ['a short name keeps the full size', 'Awa Diallo', 20],
    ['a 60-character name shrinks onto one line', NOM_LONG, 15.5],
    ['a very long name shrinks further and takes two lines', `${NOM_LONG} ${NOM_LONG}`, 14],
  ])('%s', (_cas, nom, taille) => {
    expect(tailleNomApprenant(nom, 523, 20, 11)).toBe(taille);
  });

  it('never sets a name below the floor, even a word wider than the box', () => {
    expect(tailleNomApprenant('W'.repeat(300), 523, 20, 11)).toBe(11);
  });
});

describe('definitionTitreOfficiel', () => {
  const contenu = (d: Record<string, unknown>) => d.content as Record<string, unknown>[];

  it.each([
    ['portrait', 387, 523],
    ['landscape', 570, 770],
  ] as const)('in %s the stripe turns gold at %i of %i points', (orientation, bleu, largeur) => {
    const d = definitionTitreOfficiel({ ...certificat, orientation });
    expect(d).toMatchObject({ pageSize: 'A4', pageOrientation: orientation, pageMargins: [36, 32, 36, 40] });
    const [bandeau, , filets] = contenu(d);
    expect(bandeau.canvas).toEqual([
      expect.objectContaining({ x: 0, w: bleu, h: 8, color: '#1D3F91' }),
      expect.objectContaining({ x: bleu, w: largeur - bleu, color: '#E8A808' }),
    ]);
    expect((filets.canvas as { x2: number }[]).map((l) => l.x2)).toEqual([largeur, largeur]);
  });

  it('writes the title, the learner, the body and the summary table of a certificate', () => {
    const blocs = contenu(definitionTitreOfficiel({ ...certificat, note: undefined }));
    expect(blocs.slice(3, 7).map((b) => b.text)).toEqual([
      'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
      'Décerné à',
      'Awa Diallo',
      corpsTitreOfficiel({ ...certificat, note: undefined }, 'pdf'),
    ]);
    const corps = (blocs[7].table as { body: unknown[][] }).body;
    expect(corps.map((ligne) => ligne.map((c) => (typeof c === 'string' ? c : (c as { text: string }).text)))).toEqual([
      ['Application métier', 'TALMOR Terres Vives Pro (v2.2.0)'],
      ['Module validé', 'Parcelles — Note 0/20'],
      ['Date de réussite / Date de délivrance', '12/12/2026 / 12/12/2026'],
    ]);
    expect(blocs[8].unbreakable).toBe(true);
  });

  it('the diploma names the whole course, and its footer the reference and the page', () => {
    const d = definitionTitreOfficiel(diplome);
    const corps = (contenu(d)[7].table as { body: unknown[][] }).body;
    expect(corps[1]).toEqual([expect.objectContaining({ text: 'Parcours validé' }), 'Intégralité des 5 modules métier']);
    const pied = (d.footer as (p: number, t: number) => { columns: { text: string }[] })(1, 1);
    expect(pied.columns.map((c) => c.text)).toEqual([
      'TALMOR — Des outils sobres et fiables pour les exploitations agricoles. · +242 06 000 00 00',
      'Réf. DIPL-TVX-0042 · Page 1 sur 1',
    ]);
  });
});

describe('construireHtmlTitre', () => {
  it('escapes every text and leaves out the summary table and the footer', () => {
    const html = construireHtmlTitre({ ...certificat, apprenant: 'Awa <b>&</b> "Diallo"', orientation: 'landscape' });
    expect(html).toContain('<title>CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE</title>');
    expect(html).toContain('Awa &lt;b&gt;&amp;&lt;/b&gt; &quot;Diallo&quot;');
    expect(html).not.toContain('<b>&</b>');
    expect(html).toContain('@page{size:A4 landscape;margin:12mm}');
    expect(html).toContain('avec la note vérifiée de 16/20.</div>');
    expect(html).toContain('Fait à Brazzaville, le 12/12/2026');
    for (const absent of ['Décerné à', 'Application métier', 'Page 1 sur 1']) expect(html).not.toContain(absent);
  });

  it('sets a long name smaller and lets it break inside its box', () => {
    const html = construireHtmlTitre({ ...certificat, apprenant: `${NOM_LONG} ${NOM_LONG}` });
    expect(html).toMatch(/\.nom\{[^}]*font-size:(\d+(\.\d+)?)px[^}]*overflow-wrap:anywhere/);
    expect(Number(/\.nom\{[^}]*font-size:([\d.]+)px/.exec(html)?.[1])).toBeLessThan(20);
  });
});

describe('saving and printing', () => {
  it.each([
    [undefined, true],
    [true, true],
    [false, false],
  ])('saves under the title’s name (ouvrirExterne %s opens: %s)', async (ouvrirExterne, ouvre) => {
    const r = await exporterTitreOfficiel({ ...diplome, ouvrirExterne });
    expect(mocks.enregistrerFichier).toHaveBeenCalledWith('Diplome-TALMOR-DIPL-TVX-0042.pdf', 'application/pdf', 'JVBERi0=', ouvre);
    expect(r).toMatchObject({ ok: true, chemin: 'C:\\x.pdf', message: 'Fichier enregistré dans : C:\\x.pdf' });
    expect(r.definition?.pageOrientation).toBe('portrait');
  });

  it('prints the page in the request’s orientation, portrait when absent', async () => {
    const r = await imprimerTitreOfficiel(certificat);
    const [pdf, html, titre, orientation] = mocks.imprimerDocument.mock.calls[0];
    expect([pdf, titre, orientation]).toEqual(['JVBERi0=', 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE', 'portrait']);
    expect(html).toContain('@page{size:A4 portrait');
    expect(r).toMatchObject({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
  });

  it('a rendering failure rejects with the engine’s error; a failed save is returned', async () => {
    mocks.rendrePdfBase64.mockRejectedValueOnce(new Error('moteur'));
    await expect(exporterTitreOfficiel(certificat)).rejects.toThrow('moteur');
    mocks.enregistrerFichier.mockResolvedValueOnce({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
    expect(await exporterTitreOfficiel(certificat)).toMatchObject({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
  });
});
