// An OptionsDocument as a pdfmake 0.2 definition: A4, stripe and header, title, pairs,
// table, sections, amount in words, signature block and a numbered footer.
import { imagesDocument, TYPES_IMAGES_DOCUMENT } from '../modele/images';
import { fonctionSignataire, ligneFaitA, lignesMeta, nomSignataire, piedDePage, titreMajuscules } from '../modele/textesDocument';
import type { DefinitionPdf, OptionsDocument } from '../modele/types';
import { metriquesPourOrientation } from '../page/metriques';
import { blocSection, blocsPairesFiche, blocSommeEnLettres, NIVEAU_PIED_DE_PAGE, titreSectionOrphelin } from './blocsPdf';
import { COULEURS, type Bloc } from './elementsPdf';
import { tableauPdf } from './tableauPdf';

function bandeau(largeur: number): Bloc {
  const bleu = Math.round(largeur * 0.74);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
      { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 5, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 10],
  };
}

function entete(options: OptionsDocument, logo: string | null): Bloc {
  const { structure } = options;
  const organisation = [structure.nomOrganisme, ...(structure.niveaux ?? [])].filter((l) => l && l.trim() !== '');
  return {
    columns: [
      { width: '*', stack: organisation.map((text) => ({ text })), alignment: 'left', fontSize: 9.5, bold: true, color: COULEURS.bleu },
      logo ? { width: 108, image: logo, fit: [96, 54], alignment: 'center' } : { width: 108, text: '' },
      { width: '*', stack: lignesMeta(options).map((text) => ({ text })), alignment: 'right', fontSize: 8.5, color: COULEURS.meta },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 10],
  };
}

function filets(largeur: number): Bloc {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.5, lineColor: COULEURS.bleu },
      { type: 'line', x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.8, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

function blocSignature(options: OptionsDocument, signature: string | null, cachet: string | null): Bloc {
  const { structure } = options;
  const pile: Bloc[] = [
    { text: ligneFaitA(structure, options.dateDocument), fontSize: 8.5, color: COULEURS.attenue, margin: [0, 0, 0, 5] },
    { text: fonctionSignataire(structure), bold: true, fontSize: 10, margin: [0, 0, 0, 8] },
  ];
  if (signature || cachet) {
    const images: Bloc[] = [];
    if (signature) images.push({ width: 'auto', image: signature, fit: [105, 64] });
    if (cachet) images.push({ width: 'auto', image: cachet, fit: [72, 72] });
    pile.push({ columns: [{ width: '*', text: '' }, ...images, { width: '*', text: '' }], columnGap: 8, margin: [0, 2, 0, 6] });
    pile.push({ text: 'Signature importée', fontSize: 7, italics: true, color: COULEURS.traitFort, margin: [0, 0, 0, 4] });
  } else {
    pile.push({ text: 'Signature et cachet', fontSize: 8, color: COULEURS.discret, margin: [0, 18, 0, 32] });
  }
  const nom = nomSignataire(structure);
  if (nom) pile.push({ text: nom, bold: true, fontSize: 10, color: COULEURS.bleu });
  return {
    unbreakable: true,
    columns: [{ width: '*', text: '' }, { width: 240, stack: pile, alignment: 'center' }],
    margin: [0, 18, 0, 0],
  };
}

export function construireDefinitionPdf(options: OptionsDocument): DefinitionPdf {
  const orientation = options.orientation === 'landscape' ? 'landscape' : 'portrait';
  const paysage = orientation === 'landscape';
  const metriques = metriquesPourOrientation(orientation);
  const largeur = metriques.largeurUtilePt;
  const { logo, signature, cachet } = imagesDocument(options.structure, TYPES_IMAGES_DOCUMENT);
  const sousTitre = options.sousTitre?.trim() ? options.sousTitre : '';

  const contenu: Bloc[] = [bandeau(largeur), entete(options, logo), filets(largeur)];
  contenu.push({ text: titreMajuscules(options.titre), style: 'titre', alignment: 'center', margin: [0, 0, 0, sousTitre ? 4 : 12] });
  if (sousTitre) contenu.push({ text: sousTitre, alignment: 'center', fontSize: 8.5, color: COULEURS.attenue, margin: [0, 0, 0, 12] });
  if (options.pairesFiche && options.pairesFiche.length > 0) contenu.push(...blocsPairesFiche(options.pairesFiche, orientation));
  if (options.entetes.length > 0) contenu.push(tableauPdf(options, paysage));
  for (const section of options.sections ?? []) contenu.push(blocSection(section));
  if (options.mentionSommeEnLettres) contenu.push(blocSommeEnLettres(options.mentionSommeEnLettres));
  if (options.signable) contenu.push(blocSignature(options, signature, cachet));

  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [metriques.margePt, metriques.margePt, metriques.margePt, 42],
    footer: (page: number, total: number) => ({
      columns: [
        { width: '*', text: '' },
        { width: 'auto', text: piedDePage(paysage, page, total), fontSize: 7.5, color: COULEURS.discret, headlineLevel: NIVEAU_PIED_DE_PAGE },
      ],
      margin: [metriques.margePt, 8, metriques.margePt, 16],
      headlineLevel: NIVEAU_PIED_DE_PAGE,
    }),
    content: contenu,
    // Only documents with sections need it; the test costs time on long tables.
    ...(options.sections?.length ? { pageBreakBefore: titreSectionOrphelin } : {}),
    styles: { titre: { fontSize: 13.5, bold: true, color: COULEURS.texte } },
    defaultStyle: { font: 'Roboto', fontSize: metriques.taillePolicePt, color: COULEURS.texte },
  };
}
