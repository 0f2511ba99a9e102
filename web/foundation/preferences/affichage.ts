import { cleCompte, ecrireStockage, lireStockage } from './stockageWeb';

export type Theme = 'clair' | 'sombre';

export interface AffichageFormulaire {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

/** Stored form preferences, keys in this order. */
export interface PreferencesAffichageFormulaire extends AffichageFormulaire {
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

const CLE_THEME = 'talmor-theme';
const CLE_FORMULAIRE = 'talmor-form-affichage';
const CLE_FORMULAIRE_TELEPHONE = 'talmor-form-affichage-android';

const HAUTEUR = { min: 40, max: 56 };
const ESPACEMENT = { min: 2, max: 16 };
const DEFAUTS_LARGES: AffichageFormulaire = { hauteurChampPx: 44, espacementLibellePx: 8 };
const DEFAUTS_TELEPHONE: AffichageFormulaire = { hauteurChampPx: 40, espacementLibellePx: 2 };

/** Phone layout: a narrow viewport, or a short coarse-pointer screen held sideways. */
export function estTelephone(): boolean {
  if (typeof window === 'undefined') return false;
  const racine = typeof document !== 'undefined' ? document.documentElement : null;
  const largeur = window.innerWidth || racine?.clientWidth || 1024;
  const hauteur = window.innerHeight || racine?.clientHeight || 800;
  if (largeur <= 639) return true;
  const grossier = typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;
  return grossier && hauteur <= 500 && largeur <= 920;
}

export function lireTheme(compteId?: string): Theme {
  const lu = (cle: string): Theme | null => {
    const valeur = lireStockage(cle);
    return valeur === 'clair' || valeur === 'sombre' ? valeur : null;
  };
  // The device key wins: applying a theme always writes it, so the last theme applied is read.
  return lu(CLE_THEME) ?? (compteId ? lu(cleCompte(CLE_THEME, compteId)) : null) ?? 'clair';
}

export function appliquerTheme(theme: string, compteId?: string): void {
  if (typeof document !== 'undefined') document.documentElement.setAttribute('data-theme', theme);
  ecrireStockage(CLE_THEME, theme);
  if (compteId) ecrireStockage(cleCompte(CLE_THEME, compteId), theme);
}

function disposition() {
  return estTelephone()
    ? { cle: CLE_FORMULAIRE_TELEPHONE, defauts: DEFAUTS_TELEPHONE, telephone: true }
    : { cle: CLE_FORMULAIRE, defauts: DEFAUTS_LARGES, telephone: false };
}

export function affichageFormulaireParDefaut(): AffichageFormulaire {
  return { ...disposition().defauts };
}

const borner = (valeur: number, { min, max }: { min: number; max: number }) => Math.min(max, Math.max(min, valeur));

// A missing, zero or non-numeric value takes the layout's default.
function valeurOuDefaut(valeur: unknown, defaut: number): number {
  const nombre = Number(valeur);
  return Number.isFinite(nombre) && nombre !== 0 ? nombre : defaut;
}

function lireEnregistre(cle: string, compteId?: string): Record<string, unknown> | null {
  const texteCompte = compteId ? lireStockage(cleCompte(cle, compteId)) : null;
  const texte = texteCompte ?? lireStockage(cle);
  if (texte === null) return null;
  const valeur: unknown = JSON.parse(texte);
  return typeof valeur === 'object' && valeur !== null ? (valeur as Record<string, unknown>) : {};
}

function enregistrer(cle: string, prefs: PreferencesAffichageFormulaire, compteId?: string) {
  const texte = JSON.stringify(prefs);
  ecrireStockage(cle, texte);
  if (compteId) ecrireStockage(cleCompte(cle, compteId), texte);
}

export function lireAffichageFormulaire(compteId?: string): AffichageFormulaire {
  const { cle, defauts, telephone } = disposition();
  let enregistre: Record<string, unknown> | null;
  try {
    enregistre = lireEnregistre(cle, compteId);
  } catch {
    return { ...defauts };
  }
  if (enregistre === null) return { ...defauts };

  const hauteurChampPx = borner(valeurOuDefaut(enregistre.hauteurChampPx, defauts.hauteurChampPx), HAUTEUR);
  const espacementLibellePx = borner(valeurOuDefaut(enregistre.espacementLibellePx, defauts.espacementLibellePx), ESPACEMENT);

  // Values carried over from a wider layout are not the user's choice on a phone.
  const reprisesDuGrandEcran =
    hauteurChampPx === DEFAUTS_LARGES.hauteurChampPx && espacementLibellePx === DEFAUTS_LARGES.espacementLibellePx;
  if (telephone && enregistre.personnaliseParUtilisateur !== true && reprisesDuGrandEcran) {
    enregistrer(cle, { ...DEFAUTS_TELEPHONE, personnaliseParUtilisateur: false, versionSchema: 2 }, compteId);
    return { ...DEFAUTS_TELEPHONE };
  }
  return { hauteurChampPx, espacementLibellePx };
}

export function appliquerAffichageFormulaire(
  prefs: AffichageFormulaire,
  compteId?: string,
  personnalise?: boolean,
): void {
  const { cle } = disposition();
  const hauteurChampPx = borner(prefs.hauteurChampPx, HAUTEUR);
  const espacementLibellePx = borner(prefs.espacementLibellePx, ESPACEMENT);
  if (typeof document !== 'undefined') {
    const style = document.documentElement.style;
    style.setProperty('--talmor-field-height', `${hauteurChampPx}px`);
    style.setProperty('--talmor-label-gap', `${espacementLibellePx}px`);
  }
  let drapeau = personnalise;
  if (drapeau === undefined) {
    try {
      drapeau = lireEnregistre(cle, compteId)?.personnaliseParUtilisateur === true;
    } catch {
      drapeau = false;
    }
  }
  enregistrer(cle, { hauteurChampPx, espacementLibellePx, personnaliseParUtilisateur: drapeau, versionSchema: 2 }, compteId);
}
