import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { construireDefinitionPdf, rendrePdfBase64 } from '../../documents';
import { structureTest } from '../../documents/essais/documentsEssai';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import { composerGuideAide, libellesChampsASaisir, nomFichierGuideAide, sectionsGuideAide } from './guideAide';

/** A module of `n` fields named "Champ 1".."Champ n", the given ones required. */
function moduleFictif(n: number, obligatoires: number[] = [], documents: DescripteurModule['documents'] = []): DescripteurModule {
  return {
    id: 'module9',
    nom: 'Pépinière',
    icone: 'parcelle',
    table: 'pepiniere',
    objetCentral: 'Plant',
    champs: Array.from({ length: n }, (_, i) => ({ cle: `c${i + 1}`, libelle: `Champ ${i + 1}`, obligatoire: obligatoires.includes(i + 1) })),
    colonnes: [],
    indicateurs: [],
    documents,
    exemples: [],
  };
}

describe('sectionsGuideAide', () => {
  it('gives the three general sections in simple boxes, then one unboxed section per module in catalogue order', () => {
    const sections = sectionsGuideAide(modulesMetier, 'TALMOR Terres Vives Pro');
    expect(sections).toHaveLength(8);
    expect(sections.slice(0, 3).map((s) => [s.titre, s.encadre])).toEqual([
      ['1. Travail 100 % hors ligne et données sur votre appareil', 'simple'],
      ['2. Mises à jour ponctuelles sans perte de données', 'simple'],
      ['3. Sauvegardes chiffrées et verrouillage par code PIN', 'simple'],
    ]);
    expect(sections[0].paragraphes[0]).toBe(
      'Toutes vos données dans TALMOR Terres Vives Pro sont enregistrées directement sur votre téléphone ou votre ordinateur.',
    );
    expect(sections.slice(3).map((s) => s.titre)).toEqual(modulesMetier.map((m) => `Module : ${m.nom} (${m.objetCentral})`));
    for (const section of sections.slice(3)) {
      expect(section.encadre).toBeUndefined();
      expect(section.points).toEqual([
        'Appuyez sur « + » pour créer un nouvel enregistrement.',
        'Ouvrez une ligne pour consulter la fiche complète, partager sur WhatsApp, afficher « Aperçu & PDF A4 » ou « Imprimer ».',
        'Utilisez « Fiche vierge » en tête de liste pour imprimer un relevé papier de terrain.',
      ]);
    }
  });

  it('names the first document and only the first six fields of a module', () => {
    const [section] = sectionsGuideAide([moduleFictif(9, [], [{ id: 'd', nom: 'Registre des plants', format: 'A4', signable: true }])]).slice(3);
    expect(section.paragraphes).toEqual([
      'Document officiel associé : Registre des plants.',
      'Champs principaux : Champ 1, Champ 2, Champ 3, Champ 4, Champ 5, Champ 6.',
    ]);
  });

  it('writes "Pièce A4" for a module without documents', () => {
    expect(sectionsGuideAide([moduleFictif(2)])[3].paragraphes[0]).toBe('Document officiel associé : Pièce A4.');
  });
});

describe('libellesChampsASaisir', () => {
  it.each([
    ['the required fields, in their order', moduleFictif(6, [5, 2]), ['Champ 2', 'Champ 5']],
    ['the first four fields when none is required', moduleFictif(6), ['Champ 1', 'Champ 2', 'Champ 3', 'Champ 4']],
    ['every field of a short module without required ones', moduleFictif(2), ['Champ 1', 'Champ 2']],
  ])('lists %s', (_cas, module, attendus) => {
    expect(libellesChampsASaisir(module)).toEqual(attendus);
  });
});

describe('composerGuideAide', () => {
  const structure = structureTest({ nomOrganisme: 'Ferme Kaya' });
  const sections = sectionsGuideAide(modulesMetier);

  it('is a tableless, unsigned document named after the product, its version and its short code', () => {
    const guide = composerGuideAide({ orientation: 'landscape', structure, sections, dateDocument: '14/12/2026' });
    expect(guide).toEqual({
      titre: "Guide d'utilisation hors ligne — TALMOR Terres Vives Pro",
      sousTitre: 'Manuel pratique pas-à-pas · Version 2.2.0',
      reference: 'AIDE-TVX',
      dateDocument: '14/12/2026',
      structure,
      entetes: [],
      lignes: [],
      sections,
      signable: false,
      orientation: 'landscape',
    });
    expect(nomFichierGuideAide).toBe('Guide-Aide-tvx.pdf');
  });

  it('is dated today when no date is given', () => {
    const aujourdhui = new Date();
    const attendu = [aujourdhui.getDate(), aujourdhui.getMonth() + 1].map((n) => String(n).padStart(2, '0')).join('/') + `/${aujourdhui.getFullYear()}`;
    expect(composerGuideAide({ orientation: 'portrait', structure, sections }).dateDocument).toBe(attendu);
  });

  it('renders as a PDF in which a reader finds every module, its document and its main fields', async () => {
    const guide = composerGuideAide({ orientation: 'portrait', structure, sections, dateDocument: '14/12/2026' });
    const dossier = mkdtempSync(join(tmpdir(), 'guide-aide-'));
    const fichier = join(dossier, nomFichierGuideAide);
    writeFileSync(fichier, Buffer.from(await rendrePdfBase64(construireDefinitionPdf(guide)), 'base64'));
    // Without -layout, so that wrapped lines read as running text.
    const texteBrut = execFileSync('pdftotext', [fichier, '-'], { encoding: 'utf8' });
    rmSync(dossier, { recursive: true });
    const texte = texteBrut.replace(/\s+/g, ' ');
    // No module's title stays alone at the foot of a page: each page holds a title with its text.
    for (const page of texteBrut.split('\f')) {
      for (const module of modulesMetier) {
        if (page.includes(`Module : ${module.nom}`)) expect(page.replace(/\s+/g, ' ')).toContain(`Document officiel associé : ${module.documents[0].nom}`);
      }
    }
    expect(texte).toContain('Manuel pratique pas-à-pas · Version 2.2.0');
    expect(texte).toContain('AIDE-TVX');
    for (const module of modulesMetier) {
      expect(texte).toContain(module.nom);
      expect(texte).toContain(module.documents[0].nom);
      for (const champ of module.champs.slice(0, 6)) expect(texte).toContain(champ.libelle);
    }
  }, 30_000);
});
