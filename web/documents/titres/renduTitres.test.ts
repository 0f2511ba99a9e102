// The real PDF engine on certificates and the diploma, read back as a reader would:
// pdfinfo for the pages, pdftotext for the texts; pdftoppm page images are kept under
// .sortie/documents/ to be looked at (not committed).
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { rendrePdfBase64 } from '../moteurPdf';
import { definitionTitreOfficiel } from './definitionTitre';
import type { DemandeTitreOfficiel } from './textesTitre';

const SORTIE = resolve(import.meta.dirname, '../../../.sortie/documents');
// 60 characters with accents; twice that for a name no box holds on one line.
const NOM_LONG = 'Marie-Françoise Éléonore Ngoma-Kouassi de la Préfecture Kéni';

async function rendre(nom: string, demande: DemandeTitreOfficiel) {
  const fichier = resolve(SORTIE, `${nom}.pdf`);
  writeFileSync(fichier, Buffer.from(await rendrePdfBase64(definitionTitreOfficiel(demande)), 'base64'));
  execFileSync('pdftoppm', ['-r', '60', '-png', fichier, resolve(SORTIE, nom)]);
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [fichier], { encoding: 'utf8' }))?.[1]);
  const texte = execFileSync('pdftotext', [fichier, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  return { pages, texte };
}

const certificat = (apprenant: string, orientation: 'portrait' | 'landscape'): DemandeTitreOfficiel => ({
  typeTitre: 'certificat',
  apprenant,
  moduleNom: 'Parcelles, Hectares & Cycles de Cultures',
  note: 16,
  dateReussite: '12/12/2026',
  dateDelivrance: '12/12/2026',
  reference: 'CERT-TVX-MODULE1-1234',
  orientation,
});

beforeAll(() => mkdirSync(SORTIE, { recursive: true }));

describe('certificates and diploma as PDF', { timeout: 60_000 }, () => {
  it.each([
    ['titre-certificat-portrait', certificat(NOM_LONG, 'portrait')],
    ['titre-certificat-paysage', certificat(NOM_LONG, 'landscape')],
    ['titre-certificat-nom-double', certificat(`${NOM_LONG} ${NOM_LONG}`, 'portrait')],
    ['titre-certificat-nom-sans-espace', certificat('É'.repeat(90), 'landscape')],
  ])('%s fits on one page and carries the whole name', async (nom, demande) => {
    const { pages, texte } = await rendre(nom, demande);
    expect(pages).toBe(1);
    for (const attendu of ['CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE', 'Décerné à', '(seuil requis : 14/20)', 'Réf. CERT-TVX-MODULE1-1234 · Page 1 sur 1']) {
      expect(texte).toContain(attendu);
    }
    // Wrapped lines come back with a space or a break: compare the name's letters.
    const lettres = (t: string) => t.replace(/[\s-]/g, '');
    expect(lettres(texte)).toContain(lettres(demande.apprenant));
  });

  it('the diploma fits on one page in the publisher’s name', async () => {
    const { pages, texte } = await rendre('titre-diplome', {
      typeTitre: 'diplome',
      apprenant: NOM_LONG,
      dateReussite: '14/12/2026',
      dateDelivrance: '14/12/2026',
      reference: 'DIPL-TVX-0042',
    });
    expect(pages).toBe(1);
    for (const attendu of ['DIPLÔME OFFICIEL TALMOR DE FIN DE FORMATION', 'Intégralité des 5 modules métier', 'POUR TALMOR', 'Le Manager', 'Fait à Brazzaville, le 14/12/2026']) {
      expect(texte).toContain(attendu);
    }
  });
});
