// The owner's first account, the organisation identity and the "INITIALISATION"
// entry, written together: a failure leaves nothing half made, and a second tab
// finishing the wizard at the same time finds the first owner inside the same
// transaction and writes nothing.
import { ecrireJournalise } from '../../../foundation/journal/journal';
import { uuidAleatoire } from '../../../foundation/secrets/crypto';
import type { Compte } from '../../../foundation/secrets/compte';
import { hacherSecret, hexAleatoire } from '../../../foundation/secrets/hachage';
import { ecrireParametre } from '../../../foundation/store/parametres';
import { ajouterCompte, compterProprietaires } from '../../../foundation/store/comptes';
import { CLE_STRUCTURE, type Structure } from '../../../foundation/store/types';

/** Another page of this device created the owner first. */
export class ProprietaireDejaCree extends Error {
  constructor() {
    super('Un compte Propriétaire existe déjà sur cet appareil : déverrouillez-le avec son code PIN.');
    this.name = 'ProprietaireDejaCree';
  }
}

/** The owner account the wizard stores, exactly these keys. */
export async function compteProprietaire(identifiant: string, pin: string, structure: Structure): Promise<Compte> {
  const sel_hex = hexAleatoire();
  const pin_hash_hex = await hacherSecret(pin, sel_hex);
  return {
    id: uuidAleatoire(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: structure.signataireNom || identifiant,
    role: 'proprietaire',
    sel_hex,
    pin_hash_hex,
    actif: true,
    cree_le: new Date().toISOString(),
  };
}

/**
 * Hashes the PIN, then stores the account, the identity and the journal entry in
 * one store transaction. Rejects with `ProprietaireDejaCree` when an owner exists,
 * and with a French sentence when the store refuses the write.
 */
export async function enregistrerProprietaire(identifiant: string, pin: string, structure: Structure): Promise<Compte> {
  const compte = await compteProprietaire(identifiant, pin, structure);
  const acte = { utilisateur: identifiant, action: 'INITIALISATION', cible: 'appareil_maitre', details: structure.nomOrganisme };
  try {
    return await ecrireJournalise(['comptes', 'parametres'], async () => {
      if ((await compterProprietaires()) > 0) throw new ProprietaireDejaCree();
      return {
        resultat: compte,
        acte,
        ecrire: async () => {
          await ajouterCompte(compte);
          await ecrireParametre(CLE_STRUCTURE, structure);
        },
      };
    });
  } catch (erreur) {
    if (erreur instanceof ProprietaireDejaCree) throw erreur;
    throw new Error(
      "Le compte n'a pas pu être créé : l'appareil a refusé l'enregistrement. Rien n'a été gardé ; libérez de l'espace disque ou fermez les autres fenêtres du programme, puis réessayez.",
      { cause: erreur },
    );
  }
}
