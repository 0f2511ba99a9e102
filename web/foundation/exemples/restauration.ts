// Restoring a decrypted backup. The whole content is checked first, then the module
// tables, the identity row and the journal entry are replaced in one transaction, so
// a bad file or a full disk leaves the store as it was.
import { ecrireJournalise } from '../journal/journal';
import type { FicheModule } from '../modules/types';
import type { ContenuSauvegarde } from '../sauvegarde/sauvegarde';
import { baseLocale } from '../store/base';
import { CLE_STRUCTURE, estObjet, type Structure } from '../store/types';

export interface ResultatRestauration {
  tablesRestaurees: number;
  lignesRestaurees: number;
  /** The identity written, absent when the content held none. */
  structure?: Structure;
}

interface TableRestauree {
  table: string;
  fiches: FicheModule[];
}

function idValide(id: unknown): boolean {
  return (typeof id === 'string' && id !== '') || (typeof id === 'number' && Number.isFinite(id));
}

/** The tables the content replaces, records with their ids as text; throws on a bad record. */
function tablesDuContenu(contenu: Record<string, unknown>): TableRestauree[] {
  const tables: TableRestauree[] = [];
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
 * and the organisation identity when the content holds one. Accounts, journal, markers
 * and training results stay as they are.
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
  return ecrireJournalise([...baseLocale.tablesFiches, 'parametres'], async () => ({
    resultat,
    acte: {
      utilisateur,
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: `tables=${resultat.tablesRestaurees};lignes=${resultat.lignesRestaurees}`,
    },
    ecrire: async () => {
      for (const { table, fiches } of tables) {
        const cible = baseLocale.tableFiches(table);
        await cible.clear();
        if (fiches.length > 0) await cible.bulkPut(fiches);
      }
      if (structure) await baseLocale.parametres.put({ cle: CLE_STRUCTURE, valeur: structure });
    },
  }));
}
