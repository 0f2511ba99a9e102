// The real PDF engine on sample documents, checked as a reader would: pdfinfo for
// the pages, pdftotext for the texts and the character map, pdftoppm page images
// kept under .sortie/documents/ to be looked at (not committed).
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { beforeAll, describe, expect, it } from 'vitest';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import { ficheVenteExemple, guideExemple, listeVentesExemple, structureExemple } from '../essais/exemplesDocuments';
import { optionsFicheVierge } from '../modele/ficheVierge';
import type { OptionsDocument } from '../modele/types';
import { chargerMoteurPdf, rendrePdfBase64 } from '../moteurPdf';
import { PNG_1X1 } from '../essais/documentsEssai';
import { construireDefinitionPdf } from './definitionPdf';

const SORTIE = resolve(import.meta.dirname, '../../../.sortie/documents');

interface Rendu {
  fichier: string;
  pages: number;
  texte: (page?: number) => string;
  octets: Buffer;
}

async function rendre(nom: string, options: OptionsDocument): Promise<Rendu> {
  const octets = Buffer.from(await rendrePdfBase64(construireDefinitionPdf(options)), 'base64');
  const fichier = resolve(SORTIE, `${nom}.pdf`);
  writeFileSync(fichier, octets);
  execFileSync('pdftoppm', ['-r', '50', '-png', fichier, resolve(SORTIE, nom)]);
  const info = execFileSync('pdfinfo', [fichier], { encoding: 'utf8' });
  const pages = Number(/Pages:\s+(\d+)/.exec(info)?.[1]);
  const texte = (page?: number) =>
    execFileSync('pdftotext', [...(page ? ['-f', String(page), '-l', String(page)] : []), '-layout', fichier, '-'], { encoding: 'utf8' });
  return { fichier, pages, texte, octets };
}

/** The Unicode texts the PDF's fonts declare for their glyphs (ToUnicode maps). */
function codesDeclares(octets: Buffer): Set<number> {
  const codes = new Set<number>();
  const flux = /stream\r?\n([\s\S]*?)endstream/g;
  const binaire = octets.toString('latin1');
  for (let m = flux.exec(binaire); m; m = flux.exec(binaire)) {
    let contenu: string;
    try {
      contenu = inflateSync(Buffer.from(m[1], 'latin1')).toString('latin1');
    } catch {
      continue;
    }
    if (!contenu.includes('beginbfrange')) continue;
    for (const hex of contenu.match(/<([0-9a-fA-F]{4})>/g) ?? []) codes.add(parseInt(hex.slice(1, 5), 16));
  }
  return codes;
}

const sansEspaces = (texte: string) => texte.replace(/\s+/g, ' ');

beforeAll(() => mkdirSync(SORTIE, { recursive: true }));

// Real renderings take seconds on a busy machine: a generous limit, no speed claim.
describe('PDF rendering', { timeout: 60_000 }, () => {
  it('loads the engine once and keeps it', async () => {
    const premier = await chargerMoteurPdf();
    expect(await chargerMoteurPdf()).toBe(premier);
    expect(premier.fonts?.Roboto).toEqual({
      normal: 'Roboto-Regular.ttf',
      bold: 'Roboto-Medium.ttf',
      italics: 'Roboto-Italic.ttf',
      bolditalics: 'Roboto-MediumItalic.ttf',
    });
  });

  it('prints a record sheet on one page with every French character and both no-break spaces', async () => {
    const rendu = await rendre('fiche-vente', ficheVenteExemple());
    expect(rendu.pages).toBe(1);
    const texte = sansEspaces(rendu.texte());
    for (const attendu of [
      'Domaine Terres Vives — Coopérative « Œuvre',
      'commune »',
      'FACTURE BORD CHAMP ET ÉTAT DE TRÉSORERIE DU TERRES VIVES A4',
      'MONTANT TOTAL PESÉE',
      '157 919 FCFA',
      'Arrêté le présent document à la somme de : Cent cinquante-sept mille neuf cent dix-neuf francs CFA.',
      'Fait à Brazzaville, le 14/12/2026',
      'Signature et cachet',
      'M. Éloi Ngoma',
      'A4 Portrait · Page 1 sur 1',
    ]) {
      expect(texte).toContain(attendu);
    }
    const codes = codesDeclares(rendu.octets);
    for (const c of '«»—Œ\u00a0éÉ') expect(codes.has(c.codePointAt(0)!), c).toBe(true);
  });

  it('keeps the narrow no-break space of grouped numbers (no box, no lost character) and leaves the document as it was', async () => {
    const guide = guideExemple();
    const avant = structuredClone(guide);
    const rendu = await rendre('guide', guide);
    // The screen shows the same document again after its PDF: the engine must not have written into it.
    expect(guide).toEqual(avant);
    expect(rendu.pages).toBe(1);
    const texte = sansEspaces(rendu.texte());
    expect(texte).toContain('Surface : 12 500 m² — soit 1,25 ha');
    expect(texte).toContain('Ouvrez « Ventes », touchez « Nouvelle fiche » puis enregistrez… La somme de 1 250 000 FCFA');
    expect(texte).toContain('Cœur de l’œuvre');
    const codes = codesDeclares(rendu.octets);
    expect(codes.has(0x202f)).toBe(true);
    expect(codes.has(0x2026)).toBe(true);
  });

  it.each([
    ['landscape', 'liste-100-paysage'],
    ['portrait', 'liste-100-portrait'],
  ] as const)('spreads a list of 100 records in %s over pages with the heading on each and the totals last', async (orientation, nom) => {
    const rendu = await rendre(nom, listeVentesExemple(100, orientation));
    expect(rendu.pages).toBeGreaterThan(1);
    const libelle = orientation === 'landscape' ? 'Paysage' : 'Portrait';
    for (let page = 1; page <= rendu.pages; page += 1) {
      const texte = sansEspaces(rendu.texte(page));
      // Narrow columns wrap the heading: its first word stands for it.
      expect(texte, `page ${page}`).toContain('N° bordereau');
      expect(texte, `page ${page}`).toContain(`A4 ${libelle} · Page ${page} sur ${rendu.pages}`);
      expect(texte.includes('TOTAL'), `page ${page}`).toBe(page === rendu.pages);
    }
    const tout = sansEspaces(rendu.texte());
    for (let n = 1; n <= 100; n += 1) expect(tout).toContain(`VAG-2026-${String(n).padStart(4, '0')}`);
  });

  it('draws a blank form and the organisation images', async () => {
    const structure = { ...structureExemple, afficherLogo: true, logoDataUrl: PNG_1X1, apposerCachet: true, cachetDataUrl: PNG_1X1 };
    const vierge = await rendre('fiche-vierge', optionsFicheVierge(moduleParcelles, structure, 'landscape'));
    expect(vierge.pages).toBe(1);
    expect(sansEspaces(vierge.texte())).toContain('FICHE DE SAISIE VIERGE — PARCELLES, HECTARES & CYCLES DE CULTURES');
    const signe = await rendre('fiche-cachet', { ...ficheVenteExemple(), structure });
    expect(sansEspaces(signe.texte())).toContain('Signature importée');
  });
});
