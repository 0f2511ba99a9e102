// The small pieces of state around updates, kept in local storage: the
// 720-hour reminder, the date of the last check and the post-update welcome.
import { configApplication } from '../configuration/configApplication';
import { dateDuJour } from '../dates/dates';
import { ecrireStockage, lireStockage, retirerStockage } from '../preferences/stockageWeb';
import { CLE_DERNIERE_VERIFICATION } from './verification';
import { comparerVersions } from './versions';

export const delaiRappelMajMs = 720 * 3_600_000;

const CLE_ANCRE_RAPPEL = 'talmor-update-anchor-init-ms';
const CLE_DERNIERE_VERSION_VUE = 'talmor-last-seen-app-version';
const CLE_ACCUEIL_APRES_MAJ = 'talmor-post-update-welcome-version';

/** A stored instant: a finite number above 0, else nothing. */
function instantStocke(cle: string): number | null {
  const texte = lireStockage(cle);
  const valeur = texte === null || texte.trim() === '' ? NaN : Number(texte);
  return Number.isFinite(valeur) && valeur > 0 ? valeur : null;
}

/** Due 720 hours after the last readable manifest, or after the first evaluation on a device that never checked. */
export function rappelMajDu(maintenant: number = Date.now()): boolean {
  const derniere = instantStocke(CLE_DERNIERE_VERIFICATION);
  if (derniere !== null) return maintenant - derniere > delaiRappelMajMs;
  if (lireStockage(CLE_ANCRE_RAPPEL) === null) {
    ecrireStockage(CLE_ANCRE_RAPPEL, String(maintenant));
    return false;
  }
  const ancre = instantStocke(CLE_ANCRE_RAPPEL);
  return ancre !== null && maintenant - ancre > delaiRappelMajMs;
}

/** "JJ/MM/AAAA" of the last check in local time, or null. */
export function dateDerniereVerification(): string | null {
  const derniere = instantStocke(CLE_DERNIERE_VERIFICATION);
  return derniere === null ? null : dateDuJour(new Date(derniere));
}

/** The running version while its post-update welcome is still to be shown, else null. */
export function versionAccueilApresMaj(version: string = configApplication.version): string | null {
  if (lireStockage(CLE_ACCUEIL_APRES_MAJ) === version) return version;
  const vue = lireStockage(CLE_DERNIERE_VERSION_VUE);
  if (vue !== null && vue !== version && comparerVersions(version, vue) > 0) {
    ecrireStockage(CLE_ACCUEIL_APRES_MAJ, version);
    ecrireStockage(CLE_DERNIERE_VERSION_VUE, version);
    return version;
  }
  ecrireStockage(CLE_DERNIERE_VERSION_VUE, version);
  return null;
}

export function acquitterAccueilApresMaj(version: string = configApplication.version): void {
  retirerStockage(CLE_ACCUEIL_APRES_MAJ);
  ecrireStockage(CLE_DERNIERE_VERSION_VUE, version);
}
