// The setup wizard's values, their two checks and the organisation identity they make.
import { paysParCode } from '../../foundation/pays/pays';
import type { Structure } from '../../foundation/store/types';
import { estPinComplet } from '../verrou/pin';

export type EtapeAssistant = 1 | 2;

/** What the wizard holds while it is shown. */
export interface ValeursAssistant {
  etape: EtapeAssistant;
  identifiant: string;
  pin: string;
  paysCode: string;
  nomOrganisme: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export const valeursInitialesAssistant: Readonly<ValeursAssistant> = {
  etape: 1,
  identifiant: 'proprietaire',
  pin: '',
  paysCode: 'CG',
  nomOrganisme: '',
  villeSignature: 'Brazzaville',
  signataireNom: '',
  signataireFonction: 'Le Directeur',
};

/** The French sentence of the first failing check, or null when the wizard may submit. */
export function verifierAssistant(identifiant: string, pin: string): string | null {
  if (identifiant.trim() === '') return "L'identifiant Propriétaire est obligatoire.";
  if (!estPinComplet(pin)) return 'Le code PIN doit comporter exactement 6 chiffres.';
  return null;
}

/** The identity the wizard stores; the chosen country fixes the currency. */
export function construireStructure(valeurs: ValeursAssistant): Structure {
  const pays = paysParCode(valeurs.paysCode);
  return {
    nomOrganisme: valeurs.nomOrganisme.trim() || 'Mon Entreprise',
    niveaux: [],
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`,
    villeSignature: valeurs.villeSignature.trim() || 'Brazzaville',
    signataireTitre: '',
    signataireNom: valeurs.signataireNom.trim(),
    signataireFonction: valeurs.signataireFonction.trim() || 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}
