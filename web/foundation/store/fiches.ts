// The two journalled writes of module records: the versioned, idempotent record write
// and the bulk delete with its deletion markers. Record ids are always text.
import { ecrireJournalise } from '../journal/journal';
import type { FicheModule } from '../modules/types';
import { uuidAleatoire } from '../secrets/crypto';
import { baseLocale } from './base';
import { ecrireListeTombstones, fusionnerListes, lireTombstones } from './tombstones';

/** A record as a caller gives it: field values and any envelope keys, ids possibly numbers. */
export type FicheDonnee = Readonly<Record<string, unknown>>;

function texteOuUuid(valeur: unknown): string {
  return valeur === undefined || valeur === null || valeur === '' ? uuidAleatoire() : String(valeur);
}

function versionSuivante(stockee: FicheModule | undefined): number {
  const version = Number(stockee?.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? version + 1 : 1;
}

/** Removes the markers of this record, writing the list back only when one was there. */
async function retirerTombstone(table: string, id: string): Promise<void> {
  const liste = await lireTombstones();
  const restante = liste.filter((marqueur) => !(marqueur.table === table && String(marqueur.id) === id));
  if (restante.length !== liste.length) await ecrireListeTombstones(restante);
}

/**
 * Writes one module record: a new version over the stored one, or the stored record
 * unchanged when it already holds this operation id. Outside training the record's
 * marker goes and a journal entry is added, all in one transaction.
 */
export async function enregistrerFiche(
  table: string,
  fiche: FicheDonnee,
  utilisateur: string,
  formation = false,
): Promise<FicheModule> {
  const fiches = baseLocale.tableFiches(table);
  const maintenant = new Date().toISOString();
  const id = texteOuUuid(fiche.id);
  const operation = texteOuUuid(fiche.op_uuid);
  return ecrireJournalise([table, 'meta'], async () => {
    const stockee = await fiches.get(id);
    if (stockee && String(stockee.op_uuid) === operation) return { resultat: stockee };
    const nouvelle = {
      ...stockee,
      ...fiche,
      id,
      op_uuid: operation,
      version_enregistrement: versionSuivante(stockee),
      cree_le: stockee?.cree_le ?? maintenant,
      modifie_le: maintenant,
      est_formation: formation,
    } as FicheModule;
    if (formation) return { resultat: nouvelle, ecrire: () => fiches.put(nouvelle) };
    return {
      resultat: nouvelle,
      acte: {
        utilisateur,
        action: stockee ? 'MODIFICATION' : 'CREATION',
        cible: `${table}:${id}`,
        details: `version=${nouvelle.version_enregistrement}`,
      },
      ecrire: () => Promise.all([fiches.put(nouvelle), retirerTombstone(table, id)]),
    };
  });
}

/**
 * Deletes records by id (an id without record is no error), leaves a marker for each
 * and journals the deletion, in one transaction. Returns the number of distinct ids.
 */
export async function supprimerFiches(
  table: string,
  ids: readonly (string | number)[],
  utilisateur: string,
): Promise<number> {
  if (ids.length === 0) return 0;
  const fiches = baseLocale.tableFiches(table);
  const maintenant = new Date().toISOString();
  const textes = [...new Set(ids.map(String))];
  const marqueurs = textes.map((id) => ({ table, id, deleted_at: maintenant, deleted_by: utilisateur }));
  return ecrireJournalise([table, 'meta'], async () => ({
    resultat: textes.length,
    acte: { utilisateur, action: 'SUPPRESSION_GROUPEE', cible: table, details: `nb=${textes.length}` },
    ecrire: async () => {
      await fiches.bulkDelete(textes);
      await ecrireListeTombstones(fusionnerListes(await lireTombstones(), marqueurs));
    },
  }));
}
