// Pieces shared by the PDF blocks: the palette and the one-cell framed box.

export const COULEURS = {
  bleu: '#1D3F91',
  or: '#E8A808',
  texte: '#111318',
  attenue: '#475569',
  meta: '#334155',
  discret: '#5A6070',
  fond: '#F8FAFC',
  fondMontant: '#EEF2FF',
  fondJuridique: '#FFFBEB',
  bordure: '#CBD5E1',
  trait: '#94A3B8',
  traitFort: '#64748B',
  totaux: '#E4E7EC',
  blanc: '#FFFFFF',
} as const;

export type Bloc = Record<string, unknown>;
export type Marge = [number, number, number, number];

interface Noeud {
  table: { body: unknown[][]; widths: unknown[] };
}

/** A table layout with every line alike and fixed paddings. */
export function dispositionUniforme(epaisseur: number, couleur: string, horizontal: number, vertical: number): Bloc {
  return {
    hLineWidth: () => epaisseur,
    vLineWidth: () => epaisseur,
    hLineColor: () => couleur,
    vLineColor: () => couleur,
    paddingLeft: () => horizontal,
    paddingRight: () => horizontal,
    paddingTop: () => vertical,
    paddingBottom: () => vertical,
  };
}

/** A full-width, one-cell box around a content. */
export function boite(
  contenu: Bloc,
  { fond, trait, epaisseur, horizontal, vertical }: { fond?: string; trait: string; epaisseur: number; horizontal: number; vertical: number },
): Bloc {
  return {
    table: { widths: ['*'], body: [[fond ? { ...contenu, fillColor: fond } : contenu]] },
    layout: dispositionUniforme(epaisseur, trait, horizontal, vertical),
  };
}

/** Whether line i of a table is one of its outer edges (top/bottom or left/right). */
export function estBord(i: number, noeud: Noeud, sens: 'h' | 'v'): boolean {
  return i === 0 || i === (sens === 'h' ? noeud.table.body.length : noeud.table.widths.length);
}
