// Collaborators' writes the owner's store can never take. The server lets go
// of them once the owner confirms them, and retrying one at every cycle would hold up every
// write after it and every snapshot for good: so each is set aside in a stored
// list with its reason and journalled, until the owner dismisses the list from
// the team screen. A failure that may pass (quota, a closed or aborted database)
// is not one of them: the cycle tries that write again next time.
import { ecrireJournalise } from '../journal/journal';
import type { ObjetWifi } from './types';
import { tablesModules } from '../modules/catalogue';
import { baseLocale } from '../store/base';
import { ecrireMeta, lireMeta } from '../store/meta';
import { planifierOperationLan } from '../store/operationsLan';
import { estObjet } from '../store/types';

export const CLE_ECRITURES_ECARTEES = 'ecritures_wifi_ecartees';
export const ACTION_ECRITURE_ECARTEE = 'ECRITURE_WIFI_ECARTEE';
const EVENEMENT_ECRITURES_ECARTEES = 'talmor-ecritures-ecartees';

export interface EcritureEcartee {
  /** The write as the server handed it over. */
  mutation: ObjetWifi;
  /** Why the store cannot take it, in French. */
  raison: string;
  /** The collaborator it is journalled under. */
  auteur: string;
  /** When it was set aside, ISO 8601 UTC. */
  ecartee_le: string;
}

/** The store's refusals of a record's content, which no later attempt can change. */
const REFUS_DU_MAGASIN: Record<string, string> = {
  DataError: 'une valeur de la fiche est refusée par la base locale',
  DataCloneError: 'la fiche contient une valeur que la base locale ne sait pas enregistrer',
  ConstraintError: "la fiche contredit une règle d'unicité de la base locale",
};

/** The reason the store will never take the write that failed with `erreur`, or null for a failure that may pass. */
export function raisonRefusMagasin(erreur: unknown): string | null {
  const nom = estObjet(erreur) && typeof erreur.name === 'string' ? erreur.name : '';
  return REFUS_DU_MAGASIN[nom] ?? null;
}

const texte = (valeur: unknown) => (typeof valeur === 'string' ? valeur : '');

/** What is wrong with a pulled write's shape, or null when the cycle can try it. */
export function defautMutation(mutation: unknown): string | null {
  if (!estObjet(mutation)) return 'écriture illisible';
  const table = texte(mutation.table);
  if (!tablesModules.includes(table)) return `table inconnue « ${table} »`;
  if (mutation.type === 'upsert') return estObjet(mutation.record) ? null : 'modification sans fiche';
  if (mutation.type === 'delete') {
    const id = mutation.id;
    return (typeof id === 'string' && id !== '') || typeof id === 'number' ? null : 'suppression sans identifiant de fiche';
  }
  return `type d'écriture inconnu « ${texte(mutation.type)} »`;
}

/** The id of the record a write concerns, or null when it names none. */
export function idMutation(mutation: ObjetWifi): string | null {
  const id = mutation.id ?? (estObjet(mutation.record) ? mutation.record.id : undefined);
  return typeof id === 'string' || typeof id === 'number' ? String(id) : null;
}

/** "<table>:<id>", as record writes are journalled, or the table alone. */
function cibleMutation(mutation: ObjetWifi): string {
  const id = idMutation(mutation);
  const table = texte(mutation.table) || '?';
  return id === null ? table : `${table}:${id}`;
}

export async function lireEcrituresEcartees(): Promise<EcritureEcartee[]> {
  const valeur = await lireMeta(CLE_ECRITURES_ECARTEES);
  return Array.isArray(valeur) ? (valeur as EcritureEcartee[]) : [];
}

/** Adds the write to the stored list and journals it, in one transaction; a write handed over again is set aside once. */
export async function ecarterEcriture(mutation: ObjetWifi, raison: string, auteur: string): Promise<void> {
  const operation = typeof mutation.op_uuid === 'string' ? mutation.op_uuid : undefined;
  await ecrireJournalise(['meta'], () =>
    planifierOperationLan(
      operation,
      async () => undefined,
      async () => {
        const liste = await lireEcrituresEcartees();
        const ecartee: EcritureEcartee = { mutation, raison, auteur, ecartee_le: new Date().toISOString() };
        return {
          resultat: undefined,
          acte: { utilisateur: auteur, action: ACTION_ECRITURE_ECARTEE, cible: cibleMutation(mutation), details: raison },
          ecrire: () => ecrireMeta(CLE_ECRITURES_ECARTEES, [...liste, ecartee]),
        };
      },
    ),
  );
  signalerEcrituresEcartees();
}

/** The owner has seen the list: it goes; the journal keeps each write's trace. */
export async function effacerEcrituresEcartees(): Promise<void> {
  await baseLocale.meta.delete(CLE_ECRITURES_ECARTEES);
  signalerEcrituresEcartees();
}

function signalerEcrituresEcartees(): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(EVENEMENT_ECRITURES_ECARTEES));
}

/** Calls `surChangement` whenever the list changes; returns the unsubscription. */
export function ecouterEcrituresEcartees(surChangement: () => void): () => void {
  if (typeof window === 'undefined') return () => undefined;
  window.addEventListener(EVENEMENT_ECRITURES_ECARTEES, surChangement);
  return () => window.removeEventListener(EVENEMENT_ECRITURES_ECARTEES, surChangement);
}
