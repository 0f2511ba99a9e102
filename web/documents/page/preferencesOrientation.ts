// The orientation the user last chose for each document type, kept in this
// browser profile only.
import { lireStockage, ecrireStockage, retirerStockage } from '../../foundation/preferences/stockageWeb';
import { estObjet } from '../../foundation/store/types';
import type { Orientation, TypeDocument } from '../modele/types';
import { orientationRecommandee } from './metriques';

export const CLE_ORIENTATIONS = 'talmor-doc-orientation-v1';

export interface PreferencesOrientation {
  fiche: Orientation;
  liste: Orientation;
  vierge: Orientation;
  /** Kept in the stored object; no document of this system uses it. */
  contrat: Orientation;
  /** The orientation chosen last, whatever the type. */
  derniere: Orientation;
}

const CLES = ['fiche', 'liste', 'vierge', 'contrat', 'derniere'] as const;

export function preferencesOrientationParDefaut(): PreferencesOrientation {
  return {
    fiche: orientationRecommandee('fiche'),
    liste: orientationRecommandee('liste'),
    vierge: orientationRecommandee('vierge'),
    contrat: orientationRecommandee('contrat'),
    derniere: 'portrait',
  };
}

export function estOrientation(valeur: unknown): valeur is Orientation {
  return valeur === 'portrait' || valeur === 'landscape';
}

/** The stored choices, checked key by key: anything but the two words takes the default. */
export function lirePreferencesOrientation(): PreferencesOrientation {
  const preferences = preferencesOrientationParDefaut();
  const texte = lireStockage(CLE_ORIENTATIONS);
  if (texte === null) return preferences;
  try {
    const stocke: unknown = JSON.parse(texte);
    if (!estObjet(stocke)) return preferences;
    for (const cle of CLES) {
      const valeur = stocke[cle];
      if (estOrientation(valeur)) preferences[cle] = valeur;
    }
  } catch {
    // Unreadable text: the defaults stand.
  }
  return preferences;
}

export function orientationPourType(type: TypeDocument): Orientation {
  return lirePreferencesOrientation()[type];
}

export function enregistrerOrientation(type: TypeDocument, orientation: Orientation): PreferencesOrientation {
  const preferences = { ...lirePreferencesOrientation(), [type]: orientation, derniere: orientation };
  ecrireStockage(CLE_ORIENTATIONS, JSON.stringify(preferences, CLES as unknown as string[]));
  return preferences;
}

export function reinitialiserOrientations(): PreferencesOrientation {
  retirerStockage(CLE_ORIENTATIONS);
  return preferencesOrientationParDefaut();
}
