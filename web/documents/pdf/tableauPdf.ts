// The document's main table in the PDF: heading repeated on every page, rows never
// split, zebra rows, totals, per-cell alignment and density.
import type { AlignementCellule, OptionsDocument } from '../modele/types';
import { margesCellulePdf } from '../page/metriques';
import { COULEURS, estBord, type Bloc, type Marge } from './elementsPdf';

/**
 * The PDF table has one padding for all its cells: a cell's own vertical alignment and
 * density are imitated with a margin.
 */
export function margeAlignementPdf(vertical?: string, densite?: string): Marge | undefined {
  const s = densite === 'confort' ? 4 : densite === 'compact' ? 1.5 : 2.5;
  if (vertical === 'top') return [0, 0, 0, 2 * s];
  if (vertical === 'bottom') return [0, 2 * s, 0, 0];
  if (densite === 'confort') return [0, s, 0, s];
  return undefined;
}

export function taillePoliceTableau(colonnes: number, paysage: boolean): number {
  if (paysage) return colonnes >= 8 ? 8 : 8.5;
  return colonnes >= 6 ? 8.2 : 9;
}

export function paddingsTableau(densite: unknown, paysage: boolean): { horizontal: number; vertical: number } {
  const { horizontal, vertical } = margesCellulePdf(densite);
  return { horizontal: paysage ? horizontal : Math.max(3.5, horizontal - 0.5), vertical };
}

function cellule(texte: string, alignement: AlignementCellule | undefined, colonne: string | undefined, extra: Bloc): Bloc {
  const bloc: Bloc = { text: texte, alignment: alignement?.h ?? colonne ?? 'left', ...extra };
  const marge = margeAlignementPdf(alignement?.v, alignement?.pad);
  if (marge) bloc.margin = marge;
  return bloc;
}

export function tableauPdf(options: OptionsDocument, paysage: boolean): Bloc {
  const { entetes, lignes, ligneTotaux, alignements = [], alignementsEntetes = [], alignementsCellules = [] } = options;
  const entete = entetes.map((texte, i) =>
    cellule(texte, alignementsEntetes[i], alignements[i], { bold: true, color: COULEURS.blanc, fillColor: COULEURS.bleu }),
  );
  const corps = lignes.map((ligne, r) =>
    ligne.map((texte, i) => cellule(texte, alignementsCellules[r]?.[i], alignements[i], r % 2 === 1 ? { fillColor: COULEURS.fond } : {})),
  );
  const totaux =
    ligneTotaux && ligneTotaux.length > 0
      ? [ligneTotaux.map((texte, i) => ({ text: texte, bold: true, fillColor: COULEURS.totaux, alignment: alignements[i] ?? 'left' }))]
      : [];
  const { horizontal, vertical } = paddingsTableau(options.densiteTableau, paysage);
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: entetes.map(() => '*'), body: [entete, ...corps, ...totaux] },
    layout: {
      hLineWidth: (i: number, noeud: never) => (estBord(i, noeud, 'h') || i === 1 ? 0.9 : 0.65),
      vLineWidth: (i: number, noeud: never) => (estBord(i, noeud, 'v') ? 0.9 : 0.65),
      hLineColor: (i: number, noeud: never) => (estBord(i, noeud, 'h') ? COULEURS.traitFort : COULEURS.trait),
      vLineColor: (i: number, noeud: never) => (estBord(i, noeud, 'v') ? COULEURS.traitFort : COULEURS.trait),
      paddingLeft: () => horizontal,
      paddingRight: () => horizontal,
      paddingTop: () => vertical,
      paddingBottom: () => vertical,
    },
    fontSize: taillePoliceTableau(entetes.length, paysage),
    margin: [0, 0, 0, 8],
  };
}
