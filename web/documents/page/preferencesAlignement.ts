// Each module's table layout for its list documents: a global padding density and
// alignment overrides per column and per cell, kept in this browser profile only.
import { ecrireStockage, lireStockage } from '../../foundation/preferences/stockageWeb';
import { estObjet } from '../../foundation/store/types';
import type { AlignementHorizontal } from '../modele/types';
import type { AlignementCellule, AlignementVertical, Densite } from '../modele/types';
import { estDensite } from './metriques';

export const CLE_ALIGNEMENTS = 'talmor-table-align-v1';
/** The row id of the heading row in cell keys. */
export const LIGNE_ENTETE = '__header__';

export interface PreferencesAlignement {
  densiteGlobale: Densite;
  colonnes: Record<string, AlignementCellule>;
  cellules: Record<string, AlignementCellule>;
}

const HORIZONTAUX: readonly AlignementHorizontal[] = ['left', 'center', 'right'];
const VERTICAUX: readonly AlignementVertical[] = ['top', 'middle', 'bottom'];

const MOTS_CALCULE_NUMERIQUE = [
  'total', 'reste', 'valeur', 'montant', 'cout', 'recette', 'solde', 'net', 'brut', 'prix', 'part', 'ecart',
  'arriere', 'avance', 'moyenne', 'note', 'taux', 'qte', 'quantite', 'nb', 'nombre',
];
const MOTS_NUMERIQUE = [
  'montant', 'prix', 'total', 'reste', 'solde', 'tarif', 'cout', 'recette', 'salaire', 'frais', 'ecolage',
  'acompte', 'versement', 'qte', 'quantite', 'moyenne',
];
const DEBUTS_CENTRES = ['code', 'ref', 'reference', 'numero', 'num', 'matricule', 'immatriculation', 'prefixe', 'identifiant'];

/** The alignment a column gets when nobody set one: numbers right, dates and codes centred. */
export function alignementParDefaut(cle: string, type: string | undefined): AlignementHorizontal {
  const k = (cle ?? '').trim().toLowerCase();
  const t = (type ?? '').toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((mot) => k.includes(mot));
  if (t === 'montant' || t === 'decimal' || t === 'entier') return 'right';
  if (t === 'calcule' ? contient(MOTS_CALCULE_NUMERIQUE) : contient(MOTS_NUMERIQUE)) return 'right';
  if (t === 'date' || t === 'statut') return 'center';
  if (DEBUTS_CENTRES.some((debut) => k.startsWith(debut)) || /^id(?![A-Za-z0-9_])/.test(k)) return 'center';
  if (contient(['date', 'statut', 'etat'])) return 'center';
  return 'left';
}

export function cleCellule(ligne: string, colonne: string): string {
  return `${ligne}::${colonne}`;
}

export function preferencesAlignementParDefaut(): PreferencesAlignement {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

/** Keeps only the allowed values, in the stored key order; an empty override is none. */
function normaliserSurcharge(valeur: unknown): AlignementCellule | null {
  if (!estObjet(valeur)) return null;
  const surcharge: AlignementCellule = {};
  if (HORIZONTAUX.includes(valeur.h as AlignementHorizontal)) surcharge.h = valeur.h as AlignementHorizontal;
  if (VERTICAUX.includes(valeur.v as AlignementVertical)) surcharge.v = valeur.v as AlignementVertical;
  if (estDensite(valeur.pad)) surcharge.pad = valeur.pad;
  return Object.keys(surcharge).length > 0 ? surcharge : null;
}

function normaliserSurcharges(valeur: unknown): Record<string, AlignementCellule> {
  const resultat: Record<string, AlignementCellule> = {};
  if (!estObjet(valeur)) return resultat;
  for (const [cle, entree] of Object.entries(valeur)) {
    const surcharge = normaliserSurcharge(entree);
    if (surcharge) resultat[cle] = surcharge;
  }
  return resultat;
}

export function normaliserPreferencesAlignement(valeur: unknown): PreferencesAlignement {
  if (!estObjet(valeur)) return preferencesAlignementParDefaut();
  return {
    densiteGlobale: estDensite(valeur.densiteGlobale) ? valeur.densiteGlobale : 'normal',
    colonnes: normaliserSurcharges(valeur.colonnes),
    cellules: normaliserSurcharges(valeur.cellules),
  };
}

function lireTout(): Record<string, PreferencesAlignement> {
  const texte = lireStockage(CLE_ALIGNEMENTS);
  if (texte === null) return {};
  try {
    const stocke: unknown = JSON.parse(texte);
    if (!estObjet(stocke)) return {};
    const tout: Record<string, PreferencesAlignement> = {};
    for (const [module, preferences] of Object.entries(stocke)) tout[module] = normaliserPreferencesAlignement(preferences);
    return tout;
  } catch {
    return {};
  }
}

export function lirePreferencesAlignement(moduleId: string): PreferencesAlignement {
  return lireTout()[moduleId] ?? preferencesAlignementParDefaut();
}

export function enregistrerPreferencesAlignement(moduleId: string, preferences: unknown): PreferencesAlignement {
  const normalisees = normaliserPreferencesAlignement(preferences);
  const tout = lireTout();
  tout[moduleId] = normalisees;
  ecrireStockage(CLE_ALIGNEMENTS, JSON.stringify(tout));
  return normalisees;
}

/**
 * Drops the cell overrides of deleted records, so that the count of overrides stays true
 * and the browser's storage does not keep growing with records that are gone.
 */
export function oublierLignesAlignement(moduleId: string, ids: readonly string[]): PreferencesAlignement {
  const preferences = lirePreferencesAlignement(moduleId);
  const prefixes = ids.map((id) => cleCellule(id, ''));
  const cellules = Object.fromEntries(
    Object.entries(preferences.cellules).filter(([cle]) => !prefixes.some((prefixe) => cle.startsWith(prefixe))),
  );
  if (Object.keys(cellules).length === Object.keys(preferences.cellules).length) return preferences;
  return enregistrerPreferencesAlignement(moduleId, { ...preferences, cellules });
}

export function reinitialiserAlignement(moduleId: string): PreferencesAlignement {
  return enregistrerPreferencesAlignement(moduleId, preferencesAlignementParDefaut());
}

function fusionner(
  preferences: PreferencesAlignement,
  groupe: 'colonnes' | 'cellules',
  cle: string,
  partiel: AlignementCellule,
): PreferencesAlignement {
  // A key set to undefined in the partial clears it; an override left empty goes.
  const surcharges = { ...preferences[groupe] };
  const surcharge = normaliserSurcharge({ ...surcharges[cle], ...partiel });
  if (surcharge) surcharges[cle] = surcharge;
  else delete surcharges[cle];
  return { ...preferences, [groupe]: surcharges };
}

export function alignerCellule(
  preferences: PreferencesAlignement,
  ligne: string,
  colonne: string,
  partiel: AlignementCellule,
): PreferencesAlignement {
  return fusionner(preferences, 'cellules', cleCellule(ligne, colonne), partiel);
}

export function alignerColonne(preferences: PreferencesAlignement, colonne: string, partiel: AlignementCellule): PreferencesAlignement {
  return fusionner(preferences, 'colonnes', colonne, partiel);
}

export function changerDensite(preferences: PreferencesAlignement, densite: Densite): PreferencesAlignement {
  return { ...preferences, densiteGlobale: densite };
}

export function resoudreAlignement(
  preferences: PreferencesAlignement,
  ligne: string,
  colonne: string,
  type: string | undefined,
): Required<AlignementCellule> {
  const cellule = preferences.cellules[cleCellule(ligne, colonne)] ?? {};
  const col = preferences.colonnes[colonne] ?? {};
  return {
    h: cellule.h ?? col.h ?? alignementParDefaut(colonne, type),
    v: cellule.v ?? col.v ?? 'middle',
    pad: cellule.pad ?? col.pad ?? (estDensite(preferences.densiteGlobale) ? preferences.densiteGlobale : 'normal'),
  };
}

export function compterPersonnalisations(preferences: PreferencesAlignement): number {
  return (
    Object.keys(preferences.cellules).length +
    Object.keys(preferences.colonnes).length +
    (preferences.densiteGlobale !== 'normal' ? 1 : 0)
  );
}
