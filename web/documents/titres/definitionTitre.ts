// The certificate's and the diploma's PDF: a layout of their own, in the publisher's
// name, with the publisher's header, signatory, signature and stamp.
import { configApplication } from '../../foundation/configuration/configApplication';
import {
  cachetEditeur,
  logoEditeur,
  nomEditeur,
  nomResponsableEditeur,
  signatureResponsableEditeur,
  sloganEditeur,
  telephoneSupport,
  titreResponsableEditeur,
} from '../../foundation/configuration/editeur';
import type { DefinitionPdf } from '../modele/types';
import { COULEURS, dispositionUniforme, type Bloc } from '../pdf/elementsPdf';
import {
  corpsTitreOfficiel,
  estDiplome,
  noteTitre,
  orientationTitre,
  tailleNomApprenant,
  titreTitreOfficiel,
  type DemandeTitreOfficiel,
} from './textesTitre';

/** Content width in points: A4 less 36 on each side. */
export const largeurTitrePt = (paysage: boolean) => (paysage ? 770 : 523);
const MARGE_CORPS = 20;

function bandeau(largeur: number): Bloc {
  const bleu = Math.round(largeur * 0.74);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: bleu, h: 8, color: COULEURS.bleu },
      { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 8, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

function entete(demande: DemandeTitreOfficiel): Bloc {
  return {
    columns: [
      {
        width: '*',
        stack: [
          { text: nomEditeur, bold: true, fontSize: 16, color: COULEURS.bleu },
          { text: sloganEditeur, italics: true, fontSize: 8.5, color: COULEURS.attenue },
          { text: `WhatsApp officiel : ${telephoneSupport}`, fontSize: 8.5, color: COULEURS.meta, margin: [0, 3, 0, 0] },
        ],
      },
      { width: 130, image: logoEditeur, fit: [120, 60], alignment: 'center' },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: `Réf. : ${demande.reference}`, bold: true, fontSize: 9 },
          { text: `Réussite : ${demande.dateReussite}`, fontSize: 8.5, color: COULEURS.meta },
          { text: `Délivré le : ${demande.dateDelivrance}`, fontSize: 8.5, color: COULEURS.meta },
        ],
      },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 12],
  };
}

function filets(largeur: number): Bloc {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.8, lineColor: COULEURS.bleu },
      { type: 'line', x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.9, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 20],
  };
}

function tableauResume(demande: DemandeTitreOfficiel): Bloc {
  const { nom, version } = configApplication;
  const gauche = (text: string) => ({ text, bold: true, fillColor: COULEURS.fond });
  const parcours = estDiplome(demande)
    ? [gauche('Parcours validé'), 'Intégralité des 5 modules métier']
    : [gauche('Module validé'), `${demande.moduleNom ?? ''} — Note ${noteTitre(demande)}/20`];
  return {
    table: {
      widths: ['*', '*'],
      body: [
        [gauche('Application métier'), `${nom} (v${version})`],
        parcours,
        [gauche('Date de réussite / Date de délivrance'), `${demande.dateReussite} / ${demande.dateDelivrance}`],
      ],
    },
    layout: dispositionUniforme(0.75, COULEURS.trait, 8, 6),
    margin: [MARGE_CORPS, 0, MARGE_CORPS, 20],
  };
}

/**
 * The signature block, kept whole, at the right of the page. A landscape page is too
 * short for the summary table and the signature one under the other: there the table
 * takes the block's empty left column, so the title stays on one page.
 */
function signature(demande: DemandeTitreOfficiel, gauche: Bloc): Bloc {
  return {
    unbreakable: true,
    columnGap: 20,
    columns: [
      { width: '*', ...gauche },
      {
        width: 270,
        alignment: 'center',
        stack: [
          { text: `Fait à Brazzaville, le ${demande.dateDelivrance}`, fontSize: 9, color: COULEURS.attenue, margin: [0, 0, 0, 4] },
          { text: `POUR ${nomEditeur}`, bold: true, fontSize: 8.5, color: COULEURS.bleu },
          { text: titreResponsableEditeur, bold: true, fontSize: 12, color: COULEURS.texte, margin: [0, 2, 0, 8] },
          {
            columns: [
              { width: '*', text: '' },
              { width: 'auto', image: signatureResponsableEditeur, fit: [118, 76] },
              { width: 'auto', image: cachetEditeur, fit: [94, 94] },
              { width: '*', text: '' },
            ],
            columnGap: 10,
            margin: [0, 0, 0, 8],
          },
          { canvas: [{ type: 'line', x1: 20, y1: 0, x2: 250, y2: 0, lineWidth: 1.2, lineColor: COULEURS.or }], margin: [0, 0, 0, 6] },
          { text: nomResponsableEditeur, bold: true, fontSize: 11.5, color: COULEURS.bleu },
        ],
      },
    ],
  };
}

export function definitionTitreOfficiel(demande: DemandeTitreOfficiel): DefinitionPdf {
  const orientation = orientationTitre(demande);
  const paysage = orientation === 'landscape';
  const largeur = largeurTitrePt(paysage);
  const tailleNom = tailleNomApprenant(demande.apprenant, largeur, 20, 11);
  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [36, 32, 36, 40],
    footer: (page: number, total: number) => ({
      columns: [
        { width: '*', text: `${nomEditeur} — ${sloganEditeur} · ${telephoneSupport}` },
        { width: 'auto', text: `Réf. ${demande.reference} · Page ${page} sur ${total}` },
      ],
      margin: [36, 8, 36, 14],
      fontSize: 7.5,
      color: COULEURS.discret,
    }),
    content: [
      bandeau(largeur),
      entete(demande),
      filets(largeur),
      { text: titreTitreOfficiel(demande), alignment: 'center', bold: true, fontSize: 17, color: COULEURS.bleu, margin: [0, 0, 0, 10] },
      { text: 'Décerné à', alignment: 'center', fontSize: 11, color: COULEURS.discret, margin: [0, 0, 0, 4] },
      { text: demande.apprenant, alignment: 'center', bold: true, fontSize: tailleNom, color: COULEURS.texte, margin: [0, 0, 0, 14] },
      {
        text: corpsTitreOfficiel(demande, 'pdf'),
        alignment: 'center',
        fontSize: 11.5,
        lineHeight: 1.5,
        margin: [MARGE_CORPS, 0, MARGE_CORPS, 18],
      },
      ...(paysage ? [signature(demande, tableauResume(demande))] : [tableauResume(demande), signature(demande, { text: '' })]),
    ],
    defaultStyle: { font: 'Roboto', fontSize: 10, color: COULEURS.texte },
  };
}
