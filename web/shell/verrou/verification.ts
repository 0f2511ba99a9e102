// What the lock screen offers and checks before it hashes the PIN.
import type { Compte } from '../../foundation/secrets/compte';
import { estPinComplet } from './pin';

/** Active accounts, the owner first, then the others by identifiant. */
export function comptesProposes(comptes: readonly Compte[]): Compte[] {
  const rang = (compte: Compte) => (compte.role === 'proprietaire' ? 0 : 1);
  return comptes
    .filter((compte) => compte.actif === true)
    .sort((a, b) => rang(a) - rang(b) || a.identifiant.localeCompare(b.identifiant, 'fr'));
}

/** The identifiant the field starts with. */
export function identifiantInitial(comptes: readonly Compte[]): string {
  return (comptesProposes(comptes)[0] ?? comptes[0])?.identifiant ?? '';
}

export type ControleSaisie = { ok: true; compte: Compte } | { ok: false; erreur: string };

/** The checks before the hash, in order; revoked accounts are found to be refused. */
export function controlerSaisie(comptes: readonly Compte[], identifiant: string, pin: string): ControleSaisie {
  const cherche = identifiant.trim().toLowerCase();
  if (cherche === '') return { ok: false, erreur: 'Sélectionnez ou saisissez votre identifiant.' };
  if (!estPinComplet(pin)) return { ok: false, erreur: 'Saisissez votre code PIN personnel à 6 chiffres.' };
  const compte = comptes.find((c) => String(c.identifiant).toLowerCase() === cherche);
  if (!compte) return { ok: false, erreur: 'Identifiant introuvable sur cet appareil.' };
  if (compte.actif !== true) return { ok: false, erreur: 'Ce compte a été révoqué par le Propriétaire.' };
  return { ok: true, compte };
}

export type EtatPin = 'erreur' | 'saisie' | 'vide';

export function etatPin(pin: string, pinErrone: boolean): EtatPin {
  if (pinErrone) return 'erreur';
  return pin.length > 0 ? 'saisie' : 'vide';
}

/** The line under the dots. */
export function statutPin(pin: string, pinErrone: boolean, verification: boolean): string {
  if (verification) return 'Vérification sécurisée…';
  if (pinErrone) return 'Code PIN erroné — saisissez vos 6 chiffres';
  if (pin.length === 0) return 'Saisissez vos 6 chiffres';
  if (pin.length < 6) return `Saisie en cours : ${pin.length} / 6 chiffres`;
  return '6 / 6 chiffres saisis — prêt à déverrouiller';
}
