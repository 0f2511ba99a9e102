// The unsaved creation form of a module, kept in web storage so that leaving the form
// loses nothing; training keeps a draft of its own beside the normal one.
import type { ValeursFiche } from '../../foundation/modules/types';
import { ecrireStockage, lireStockage, retirerStockage } from '../../foundation/preferences/stockageWeb';

export function cleBrouillon(moduleId: string, modeFormation: boolean): string {
  return `talmor-draft-${moduleId}${modeFormation ? '-form' : '-op'}`;
}

/** The draft's values; a missing, unreadable or malformed draft reads as empty. */
export function lireBrouillon(cle: string): ValeursFiche {
  const texte = lireStockage(cle);
  if (texte === null) return {};
  try {
    const valeurs: unknown = JSON.parse(texte);
    return valeurs !== null && typeof valeurs === 'object' && !Array.isArray(valeurs) ? (valeurs as ValeursFiche) : {};
  } catch {
    return {};
  }
}

/** Whether the draft was kept (storage may be full or refused). */
export function ecrireBrouillon(cle: string, valeurs: ValeursFiche): boolean {
  return ecrireStockage(cle, JSON.stringify(valeurs));
}

export function retirerBrouillon(cle: string): void {
  retirerStockage(cle);
}
