// A module's records turned into one A4 document: the list of records, one record's
// sheet, or the module's blank paper form.
import {
  estChampMontant,
  estPieceFinanciere,
  formaterValeurChamp,
  libelleOrientation,
  libellesOptimises,
  LIGNE_ENTETE,
  metriquesPourOrientation,
  montantEnLettres,
  optionsFicheVierge,
  resoudreAlignement,
  type OptionsDocument,
  type Orientation,
  type PaireFiche,
  type PreferencesAlignement,
  type TypeDocument,
} from '../../documents';
import { dateDuJour } from '../../foundation/dates/dates';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import { formaterMontant } from '../../foundation/pays/montant';
import { versNombre } from '../../foundation/pays/nombre';
import type { Structure } from '../../foundation/store/types';
import { referenceFiche } from '../fiche/contenuFiche';

export interface ContexteDocument {
  config: DescripteurModule;
  structure: Structure;
  devise: string;
  preferences: PreferencesAlignement;
}

const LONGUEUR_PAIRE_DEMI_MAX = 48;
// The keys that carry a sale's or a payment's amount, most telling first.
const CLES_MONTANT_EN_LETTRES = ['montant_total', 'montant_verse', 'montant_mvt', 'cout_total', 'net_a_payer', 'montant_attendu', 'montant'];

/** Portrait keeps the list columns; landscape adds the other short fields up to its limit. */
export function colonnesDocumentListe(config: DescripteurModule, orientation: Orientation): string[] {
  const limite = metriquesPourOrientation(orientation).maxColonnes;
  const colonnes = [...config.colonnes];
  if (orientation === 'landscape') {
    for (const champ of config.champs) {
      if (colonnes.length >= limite) break;
      if (champ.type !== 'textarea' && !colonnes.includes(champ.cle)) colonnes.push(champ.cle);
    }
  }
  return colonnes.slice(0, limite);
}

function montantPiece(config: DescripteurModule, fiche: FicheModule, titre: string): number | null {
  if (!estPieceFinanciere(`${config.objetCentral} ${titre}`, config.table)) return null;
  const montants = config.champs.filter((champ) => estChampMontant(champ.cle, champ.type));
  const valeur = (cle: string) => versNombre(fiche[cle]);
  for (const cle of CLES_MONTANT_EN_LETTRES) {
    if (montants.some((champ) => champ.cle === cle) && valeur(cle) > 0) return valeur(cle);
  }
  const premier = montants.find((champ) => valeur(champ.cle) > 0);
  return premier ? valeur(premier.cle) : null;
}

function documentFiche(ctx: ContexteDocument, fiche: FicheModule, titre: string, orientation: Orientation, signable: boolean): OptionsDocument {
  const { config, devise } = ctx;
  const libelles = libellesOptimises(config.champs, devise);
  const pairesFiche: PaireFiche[] = config.champs.map((champ) => {
    const valeur = formaterValeurChamp(champ, fiche[champ.cle], devise);
    return {
      libelle: libelles[champ.cle]?.label || champ.libelle,
      valeur,
      estMontant: estChampMontant(champ.cle, champ.type),
      pleineLargeur: champ.type === 'textarea' || valeur.length > LONGUEUR_PAIRE_DEMI_MAX,
    };
  });
  const montant = montantPiece(config, fiche, titre);
  return {
    titre,
    sousTitre: `${config.nom} — Document officiel ${libelleOrientation(orientation)}`,
    reference: referenceFiche(config, fiche),
    dateDocument: dateDuJour(),
    structure: ctx.structure,
    pairesFiche,
    ...(montant !== null ? { mentionSommeEnLettres: montantEnLettres(montant, devise) } : {}),
    entetes: [],
    lignes: [],
    signable,
    orientation,
  };
}

function documentListe(ctx: ContexteDocument, cibles: readonly FicheModule[], titre: string, orientation: Orientation, signable: boolean): OptionsDocument {
  const { config, devise, preferences } = ctx;
  const libelles = libellesOptimises(config.champs, devise);
  const colonnes = colonnesDocumentListe(config, orientation);
  const champs = colonnes.map((cle) => config.champs.find((champ) => champ.cle === cle));
  const alignementsEntetes = colonnes.map((cle, i) => resoudreAlignement(preferences, LIGNE_ENTETE, cle, champs[i]?.type));
  const montants = colonnes.map((cle, i) => estChampMontant(cle, champs[i]?.type));
  const texte = (fiche: FicheModule, cle: string, i: number) => {
    const champ = champs[i];
    if (champ) return formaterValeurChamp(champ, fiche[cle], devise);
    const brut = fiche[cle as keyof FicheModule];
    return brut === undefined || brut === null ? '' : String(brut);
  };
  const ligneTotaux =
    cibles.length > 0 && montants.some(Boolean)
      ? colonnes.map((cle, i) => {
          if (i === 0) return `TOTAL (${cibles.length})`;
          if (!montants[i]) return '';
          return formaterMontant(cibles.reduce((somme, fiche) => somme + versNombre(fiche[cle]), 0), devise);
        })
      : undefined;
  return {
    titre,
    ...(cibles.length === 1 ? { reference: referenceFiche(config, cibles[0]) } : {}),
    dateDocument: dateDuJour(),
    structure: ctx.structure,
    entetes: colonnes.map((cle, i) => libelles[cle]?.label || champs[i]?.libelle || cle),
    lignes: cibles.map((fiche) => colonnes.map((cle, i) => texte(fiche, cle, i))),
    ...(ligneTotaux ? { ligneTotaux } : {}),
    alignements: alignementsEntetes.map((a) => a.h),
    alignementsEntetes,
    alignementsCellules: cibles.map((fiche) => colonnes.map((cle, i) => resoudreAlignement(preferences, fiche.id, cle, champs[i]?.type))),
    densiteTableau: preferences.densiteGlobale,
    signable,
    orientation,
  };
}

export function composerDocumentModule(
  ctx: ContexteDocument,
  cibles: readonly FicheModule[],
  titre: string,
  orientation: Orientation,
  typeDocument: TypeDocument,
  signable = true,
): OptionsDocument {
  if (typeDocument === 'vierge') return optionsFicheVierge(ctx.config, ctx.structure, orientation);
  if (typeDocument === 'fiche' && cibles.length === 1) return documentFiche(ctx, cibles[0], titre, orientation, signable);
  return documentListe(ctx, cibles, titre, orientation, signable);
}

/** The file name's start: the module id, or the blank form's own. */
export function baseNomFichier(config: DescripteurModule, typeDocument: TypeDocument): string {
  return typeDocument === 'vierge' ? `fiche-vierge-${config.id}` : config.id;
}
