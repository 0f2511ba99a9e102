// The wizard's draft in local storage, so that a restart loses nothing typed.
// The PIN is never part of it.
import { ecrireStockage, lireStockage, retirerStockage } from '../../foundation/preferences/stockageWeb';
import { estObjet } from '../../foundation/store/types';
import type { EtapeAssistant, ValeursAssistant } from './assistant';

export const CLE_BROUILLON_ASSISTANT = 'talmor-assistant-draft-v1';

/** The stored draft, keys in this order. */
export interface BrouillonAssistant {
  etape: number;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

const CLES_TEXTE = ['identifiant', 'nomOrganisme', 'paysCode', 'villeSignature', 'signataireNom', 'signataireFonction'] as const;

/** The draft's values laid over `valeurs`, each only when it has the expected type. */
export function restaurerBrouillon(valeurs: ValeursAssistant): ValeursAssistant {
  const texte = lireStockage(CLE_BROUILLON_ASSISTANT);
  if (texte === null) return valeurs;
  let lu: unknown;
  try {
    lu = JSON.parse(texte);
  } catch {
    return valeurs;
  }
  if (!estObjet(lu)) return valeurs;
  const restaure = { ...valeurs };
  if (typeof lu.etape === 'number') restaure.etape = lu.etape === 2 ? 2 : (1 as EtapeAssistant);
  for (const cle of CLES_TEXTE) {
    const valeur = lu[cle];
    if (typeof valeur === 'string') restaure[cle] = valeur;
  }
  return restaure;
}

/** The draft's stored text; the wizard writes it again whenever it changes. */
export function texteBrouillon(valeurs: ValeursAssistant): string {
  const brouillon: BrouillonAssistant = {
    etape: valeurs.etape,
    identifiant: valeurs.identifiant,
    nomOrganisme: valeurs.nomOrganisme,
    paysCode: valeurs.paysCode,
    villeSignature: valeurs.villeSignature,
    signataireNom: valeurs.signataireNom,
    signataireFonction: valeurs.signataireFonction,
  };
  return JSON.stringify(brouillon);
}

export function enregistrerBrouillon(texte: string): void {
  ecrireStockage(CLE_BROUILLON_ASSISTANT, texte);
}

export function effacerBrouillon(): void {
  retirerStockage(CLE_BROUILLON_ASSISTANT);
}
