// The account an invitation creates: the identifiant, the access mode and the
// checks of the invite form, apart from any store or screen.
import type { EtatServeurWifi } from '../../../foundation/lan-controle/types';
import type { RoleInvite, SaisieInvitation } from '../../../foundation/roles/invitations';
import { uuidAleatoire } from '../../../foundation/secrets/crypto';
import type { Compte } from '../../../foundation/secrets/compte';
import { hacherSecret, hexAleatoire } from '../../../foundation/secrets/hachage';

export const rolesInvitation: readonly { role: RoleInvite; libelle: string }[] = [
  { role: 'gestionnaire', libelle: 'Gestionnaire (écriture + suppression + audit)' },
  { role: 'operateur', libelle: 'Opérateur (saisie, sans suppression)' },
  { role: 'lecteur', libelle: 'Lecteur (consultation seule)' },
];

export const MESSAGE_NOM_REQUIS = 'Saisissez simplement le nom du collaborateur pour générer son invitation.';
export const MESSAGE_ACCES_INCOMPLET =
  "En mode accès personnalisé, renseignez l'identifiant, un mot de passe (6 caractères min.) et un PIN à 6 chiffres, ou laissez ces 3 champs vides pour le mode rapide en 3 gestes.";
export const MESSAGE_IDENTIFIANT_PRIS =
  'Cet identifiant existe déjà dans votre équipe : choisissez un autre nom ou réinvitez ce membre.';

/** Where the join link points: the running server, else this page. */
export function baseInvitation(etat: Pick<EtatServeurWifi, 'actif' | 'url_base'>, origine = globalThis.location?.origin ?? ''): string {
  return etat.actif && etat.url_base ? etat.url_base : origine;
}

const identifiantPris = (comptes: readonly Pick<Compte, 'identifiant'>[], identifiant: string) =>
  comptes.some((compte) => String(compte.identifiant).toLowerCase() === identifiant.toLowerCase());

/** A login name from a full name: plain letters and digits joined by "_", made unique in the team. */
export function deriverIdentifiant(nom: string, comptes: readonly Pick<Compte, 'identifiant'>[]): string {
  const base =
    nom
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, '_')
      .replace(/^_+|_+$/g, '')
      .slice(0, 20) || 'equipier';
  let candidat = base;
  for (let n = 2; identifiantPris(comptes, candidat); n += 1) candidat = `${base}_${n}`;
  return candidat;
}

export type AnalyseInvitation =
  | { ok: true; personnalise: boolean; identifiant: string }
  | { ok: false; message: string };

/** The form's checks, in the order the user meets them. */
export function analyserSaisieInvitation(saisie: SaisieInvitation, comptes: readonly Pick<Compte, 'identifiant'>[]): AnalyseInvitation {
  const nom = saisie.nomCollaborateur.trim();
  if (!nom) return { ok: false, message: MESSAGE_NOM_REQUIS };
  const identifiantSaisi = saisie.identifiantInitial.trim();
  const personnalise = [identifiantSaisi, saisie.motDePasseInitial.trim(), saisie.pinInitial.trim()].some((v) => v !== '');
  if (personnalise && (!identifiantSaisi || saisie.motDePasseInitial.length < 6 || !/^\d{6}$/.test(saisie.pinInitial))) {
    return { ok: false, message: MESSAGE_ACCES_INCOMPLET };
  }
  const identifiant = personnalise ? identifiantSaisi.toLowerCase() : deriverIdentifiant(nom, comptes);
  if (identifiantPris(comptes, identifiant)) return { ok: false, message: MESSAGE_IDENTIFIANT_PRIS };
  return { ok: true, personnalise, identifiant };
}

/** A PIN nobody will type: an express account logs in through the owner's approval, not a PIN. */
function pinAleatoire(): string {
  const octets = new Uint32Array(1);
  globalThis.crypto.getRandomValues(octets);
  return String(100_000 + (octets[0] % 900_000));
}

export const nouveauSecretReconnexion = () => hexAleatoire() + hexAleatoire();

/** The new account, its secrets hashed with a fresh salt. */
export async function construireCompteInvite(saisie: SaisieInvitation, identifiant: string, personnalise: boolean): Promise<Compte> {
  const sel = hexAleatoire();
  const commun = {
    id: uuidAleatoire(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: saisie.nomCollaborateur.trim(),
    role: saisie.roleInvite,
    sel_hex: sel,
    actif: true,
    telephone_whatsapp: saisie.numeroWhatsapp.trim(),
    cree_le: new Date().toISOString(),
  };
  if (personnalise) {
    return {
      ...commun,
      pin_hash_hex: await hacherSecret(saisie.pinInitial, sel),
      mot_de_passe_hash_hex: await hacherSecret(saisie.motDePasseInitial, sel),
      premier_acces: true,
      express_wifi: false,
    };
  }
  return {
    ...commun,
    pin_hash_hex: await hacherSecret(pinAleatoire(), sel),
    premier_acces: false,
    express_wifi: true,
    reconnect_secret: nouveauSecretReconnexion(),
  };
}
