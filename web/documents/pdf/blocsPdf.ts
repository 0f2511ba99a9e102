// The record's label and value boxes, the text sections and the amount in words.
import { MENTION_SOMME } from '../modele/textesDocument';
import type { Orientation, PaireFiche, SectionDocument } from '../modele/types';
import { boite, COULEURS, dispositionUniforme, type Bloc } from './elementsPdf';

function contenuPaire(paire: PaireFiche, valeur: Bloc): Bloc {
  return {
    stack: [{ text: paire.libelle.toUpperCase(), fontSize: 7.5, bold: true, color: COULEURS.attenue, margin: [0, 0, 0, 2] }, valeur],
  };
}

function boitePleineLargeur(paire: PaireFiche): Bloc {
  const contenu = contenuPaire(paire, { text: paire.valeur, fontSize: 9.2, color: COULEURS.texte });
  return { ...boite(contenu, { fond: COULEURS.fond, trait: COULEURS.bordure, epaisseur: 0.65, horizontal: 7, vertical: 5 }), margin: [0, 0, 0, 6] };
}

function boiteGrille(paire: PaireFiche): Bloc {
  const valeur = paire.estMontant
    ? { text: paire.valeur, fontSize: 9.5, bold: true, color: COULEURS.bleu, alignment: 'right' }
    : { text: paire.valeur, fontSize: 9.5, color: COULEURS.texte, alignment: 'left' };
  const fond = paire.estMontant ? COULEURS.fondMontant : COULEURS.fond;
  return { width: '*', ...boite(contenuPaire(paire, valeur), { fond, trait: COULEURS.bordure, epaisseur: 0.65, horizontal: 6, vertical: 5 }) };
}

/** Rows of n boxes (3 in landscape, 2 in portrait); a full-width pair closes the row before it. */
export function blocsPairesFiche(paires: readonly PaireFiche[], orientation?: Orientation): Bloc[] {
  const n = orientation === 'landscape' ? 3 : 2;
  const blocs: Bloc[] = [];
  let rangee: PaireFiche[] = [];
  const fermer = () => {
    if (rangee.length === 0) return;
    const colonnes = rangee.map(boiteGrille);
    while (colonnes.length < n) colonnes.push({ width: '*', text: '' });
    blocs.push({ columns: colonnes, columnGap: 8, margin: [0, 0, 0, 6] });
    rangee = [];
  };
  for (const paire of paires) {
    if (paire.pleineLargeur) {
      fermer();
      blocs.push(boitePleineLargeur(paire));
    } else {
      rangee.push(paire);
      if (rangee.length === n) fermer();
    }
  }
  fermer();
  return blocs;
}

function tableauSection(tableau: NonNullable<SectionDocument['tableau']>): Bloc {
  const entete = tableau.entetes.map((texte) => ({ text: texte, bold: true, color: COULEURS.blanc, fillColor: COULEURS.bleu }));
  const corps = tableau.lignes.map((ligne, r) => ligne.map((texte) => (r % 2 === 1 ? { text: texte, fillColor: COULEURS.fond } : { text: texte })));
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: tableau.entetes.map(() => '*'), body: [entete, ...corps] },
    layout: dispositionUniforme(0.7, COULEURS.trait, 5, 4),
    fontSize: 8.2,
    margin: [0, 4, 0, 4],
  };
}

/**
 * Marks for the engine's page-break test: section titles, which never stay alone
 * at the foot of a page, and the page footer, which is no text of the page.
 */
export const NIVEAU_TITRE_SECTION = 1;
export const NIVEAU_PIED_DE_PAGE = -1;

/** The engine's page-break test: a section title with no text after it on its page goes to the next page. */
export function titreSectionOrphelin(noeud: { headlineLevel?: number }, suivantsSurLaPage: readonly { headlineLevel?: number }[]): boolean {
  return noeud.headlineLevel === NIVEAU_TITRE_SECTION && suivantsSurLaPage.every((suivant) => suivant.headlineLevel === NIVEAU_PIED_DE_PAGE);
}

export function blocSection(section: SectionDocument): Bloc {
  const titre: Bloc = { text: section.titre, bold: true, fontSize: 10.5, color: COULEURS.bleu, margin: [0, 0, 0, 4] };
  const pile: Bloc[] = [titre];
  for (const paragraphe of section.paragraphes) pile.push({ text: paragraphe, fontSize: 9, lineHeight: 1.35, margin: [0, 0, 0, 4] });
  // A copy: the PDF engine writes its layout into the list it is given, and the
  // caller's document is shown again in the viewer after the PDF is made.
  if (section.points && section.points.length > 0) pile.push({ ul: [...section.points], fontSize: 8.8, lineHeight: 1.3, margin: [8, 2, 0, 4] });
  // A table without headings has no columns to draw.
  if (section.tableau && section.tableau.entetes.length > 0) pile.push(tableauSection(section.tableau));
  // A title alone is the whole section: nothing to keep it with.
  if (pile.length > 1) titre.headlineLevel = NIVEAU_TITRE_SECTION;
  const contenu = { stack: pile };
  if (!section.encadre) return { ...contenu, margin: [0, 3, 0, 7] };
  const juridique = section.encadre === 'juridique';
  const cadre = boite(contenu, {
    fond: juridique ? COULEURS.fondJuridique : COULEURS.fond,
    trait: juridique ? COULEURS.or : COULEURS.bordure,
    epaisseur: 0.75,
    horizontal: 8,
    vertical: 6,
  });
  return { ...cadre, margin: [0, 3, 0, 7] };
}

export function blocSommeEnLettres(mention: string): Bloc {
  const phrase = {
    text: [
      { text: `${MENTION_SOMME} `, bold: true, color: COULEURS.bleu },
      { text: `${mention}.`, bold: true, color: COULEURS.texte },
    ],
    fontSize: 9.2,
  };
  return { ...boite(phrase, { fond: COULEURS.fondMontant, trait: COULEURS.bleu, epaisseur: 0.8, horizontal: 8, vertical: 6 }), margin: [0, 6, 0, 6] };
}
