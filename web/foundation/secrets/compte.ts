// The account record of the `comptes` table. Only hashes of secrets are stored.

export type RoleCompte = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

/** One user account. The owner's account has none of the optional keys. */
export interface Compte {
  /** A random UUID; the table's key. */
  id: string;
  /** The login name, compared in lower case; a collaborator's is stored in lower case. */
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  role: RoleCompte;
  /** The account's salt, 32 hexadecimal characters, shared by the PIN and the password hash. */
  sel_hex: string;
  pin_hash_hex: string;
  /** Present only for a personalised access. */
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  premier_acces?: boolean;
  express_wifi?: boolean;
  /** Express access only; the empty text while the collaborator is removed from the team. */
  reconnect_secret?: string;
  telephone_whatsapp?: string;
  cree_le: string;
}
