// Restoring a decrypted backup. The whole content is checked first, then the module
// tables, the markers of the records restored, the identity row and the journal entry
// are written in one transaction, so a bad file or a full disk leaves the store as it was.
import { ecrireJournalise } from '../journal/journal';
import type { FicheModule } from '../modules/types';
import type { ContenuSauvegarde } from '../sauvegarde/sauvegarde';
import { baseLocale } from '../store/base';
import { ecrireListeTombstones, lireTombstones, remettreSurMarqueurs, type FichesAPoser } from '../store/tombstones';
import { CLE_STRUCTURE, estObjet, type Structure } from '../store/types';

export interface ResultatRestauration {
  tablesRestaurees: number;
  lignesRestaurees: number;
  /** The identity written, absent when the content held none. */
  structure?: Structure;
}

function idValide(id: unknown): boolean {
  return (typeof id === 'string' && id !== '') || (typeof id === 'number' && Number.isFinite(id));
}

/** The tables the content replaces, records with their ids as text; throws on a bad record. */
function tablesDuContenu(contenu: Record<string, unknown>): FichesAPoser[] {
  const tables: FichesAPoser[] = [];
  for (const table of baseLocale.tablesFiches) {
    const liste = contenu[table];
    if (!Array.isArray(liste)) continue;
    const fiches = liste.map((fiche: unknown, index) => {
      if (!estObjet(fiche) || !idValide(fiche.id)) {
        throw new Error(
          `Sauvegarde illisible : la fiche n° ${index + 1} de la table « ${table} » n'a pas d'identifiant.`,
        );
      }
      return { ...fiche, id: String(fiche.id) } as FicheModule;
    });
    tables.push({ table, fiches });
  }
  return tables;
}

/**
 * Replaces each module table the content holds a list for (an empty list empties it)
 * and the organisation identity when the content holds one. A record restored over its
 * deletion marker becomes a new version of itself and its marker goes (see
 * `remettreSurMarqueurs`); every other record is put as saved. Accounts, journal, the
 * other markers and training results stay as they are.
 */
export async function restaurerSauvegarde(contenu: ContenuSauvegarde, utilisateur: string): Promise<ResultatRestauration> {
  if (!estObjet(contenu)) throw new Error("Sauvegarde illisible : son contenu n'est pas un objet.");
  const tables = tablesDuContenu(contenu);
  const structure = estObjet(contenu.structure) ? (contenu.structure as unknown as Structure) : undefined;
  const resultat: ResultatRestauration = {
    tablesRestaurees: tables.length,
    lignesRestaurees: tables.reduce((total, { fiches }) => total + fiches.length, 0),
    ...(structure ? { structure } : {}),
  };
  const maintenant = new Date().toISOString();
  return ecrireJournalise([...baseLocale.tablesFiches, 'parametres', 'meta'], async () => {
    const stockes = await lireTombstones();
    const { poses, liste } = remettreSurMarqueurs(tables, stockes, maintenant);
    return {
      resultat,
      acte: {
        utilisateur,
        action: 'RESTAURATION_SAUVEGARDE',
        cible: 'base_locale',
        details: `tables=${resultat.tablesRestaurees};lignes=${resultat.lignesRestaurees}`,
      },
      ecrire: async () => {
        for (const { table, fiches } of poses) {
          const cible = baseLocale.tableFiches(table);
          await cible.clear();
          if (fiches.length > 0) await cible.bulkPut(fiches);
        }
        if (liste.length !== stockes.length) await ecrireListeTombstones(liste);
        if (structure) await baseLocale.parametres.put({ cle: CLE_STRUCTURE, valeur: structure });
      },
    };
  });
}
