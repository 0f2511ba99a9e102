// The sync package's work on the store: the tables and markers an export
// reads in one go, the merge of a received package's markers and tables in one
// transaction, and a settled conflict written with its journal entry and the
// kept conflicts.
import { ecrireJournalise } from '../journal/journal';
import type { ActeJournal } from '../journal/entree';
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { baseLocale } from '../store/base';
import { lireFiche, lireFichesTable, placerFiches } from '../store/fichesBrutes';
import { cleMarqueur, ecrireListeTombstones, fusionnerListes, joindreMarqueurs, lireTombstones, retirerMarqueurs, sansMarqueurs, type TombstoneRecu } from '../store/tombstones';
import type { Tombstone } from '../store/types';
import { versionDe, versionSuivante, type FicheDonnee } from '../modules/enveloppe';
import { ecrireConflitsEnAttente, lireConflitsEnAttente } from './conflitsEnAttente';
import { effetMarqueurs, fusionnerPaquet, type ConflitSynchronisation } from './fusion';

/** Every module table and the markers, read in one transaction so they agree. */
export function lireTablesEtTombstones(): Promise<{ tables: Record<string, FicheModule[]>; tombstones: Tombstone[] }> {
  const tables = modulesMetier.map((module) => module.table);
  return baseLocale.transaction('r', [...tables, 'meta'], async () => {
    const contenu: Record<string, FicheModule[]> = {};
    for (const table of tables) contenu[table] = await lireFichesTable(table);
    return { tables: contenu, tombstones: await lireTombstones() };
  });
}

export interface BilanFusion {
  ajoutes: number;
  misAJour: number;
  /** Local records the package's markers deleted. */
  supprimes: number;
  /** Records deleted here that the package brings back, edited after the deleted copy. */
  revenues: number;
  conflits: ConflitSynchronisation[];
}

/**
 * A received record that replaces the local one, with a number above every number the
 * record had here. Made from the local version, it may come with a lower one (the local
 * number raised since, or fewer edits over there); stored as it came, a writer who saw
 * the local version would find no higher number and take it for the version it saw.
 */
function sansRecul(recue: FicheModule, locale: FicheModule | undefined): FicheModule {
  const plancher = versionSuivante(locale);
  return versionDe(recue) >= plancher ? recue : { ...recue, version_enregistrement: plancher };
}

/**
 * Applies a package's markers, then merges its tables, in one store transaction with
 * its journal entry: a failure leaves the store as it was. Records are written as
 * received, but for the number of one that replaces a local record, which never goes
 * down; the markers of the records placed are dropped.
 */
export function fusionnerPaquetStocke(
  tables: ReadonlyMap<string, FicheModule[]>,
  tombstones: readonly TombstoneRecu[],
  auteur: string,
): Promise<BilanFusion> {
  const tablesLues = baseLocale.tablesFiches.filter((table) => tables.has(table) || tombstones.some((marqueur) => marqueur.table === table));
  return ecrireJournalise([...tablesLues, 'meta'], async () => {
    const locales = new Map<string, Map<string, FicheModule>>();
    for (const table of tablesLues) locales.set(table, new Map((await lireFichesTable(table)).map((fiche) => [String(fiche.id), fiche])));
    const stockes = await lireTombstones();

    const { supprimees, aFusionner } = effetMarqueurs(tombstones, (table, id) => locales.get(table)?.get(id));
    for (const { table, id } of supprimees) locales.get(table)?.delete(id);
    const liste = fusionnerListes(stockes, aFusionner);
    const marqueursParTable = new Map<string, Map<string, Tombstone>>();
    for (const marqueur of liste) {
      if (!marqueursParTable.has(marqueur.table)) marqueursParTable.set(marqueur.table, new Map());
      marqueursParTable.get(marqueur.table)?.set(marqueur.id, marqueur);
    }

    const bilan: BilanFusion = { ajoutes: 0, misAJour: 0, supprimes: supprimees.length, revenues: 0, conflits: [] };
    const aPlacer = new Map<string, FicheModule[]>();
    const placees = new Set<string>();
    for (const [table, recues] of tables) {
      const locauxTable = locales.get(table);
      const resultat = fusionnerPaquet([...(locauxTable?.values() ?? [])], recues, table, marqueursParTable.get(table));
      const remplacantes = resultat.remplaces.map((recue) => sansRecul(recue, locauxTable?.get(String(recue.id))));
      const aPoser = [...resultat.ajoutes, ...remplacantes];
      aPlacer.set(table, aPoser);
      for (const fiche of aPoser) placees.add(cleMarqueur(table, String(fiche.id)));
      bilan.ajoutes += resultat.ajoutes.length;
      bilan.misAJour += resultat.remplaces.length;
      bilan.revenues += resultat.revenues.length;
      bilan.conflits.push(...(resultat.conflits as ConflitSynchronisation[]));
    }
    // Every record placed loses its marker, not only one that comes back: a record added
    // beside a marker without history (an older program's), or one stored beside its
    // marker by an earlier version of this program, would travel with it in the next
    // package, and the other computer would delete it.
    const restante = sansMarqueurs(liste, placees);

    return {
      resultat: bilan,
      ...(bilan.supprimes > 0 ? { acte: { utilisateur: auteur, action: 'SYNC_TOMBSTONES', cible: 'sync_locale', details: `nb=${bilan.supprimes}` } } : {}),
      ecrire: async () => {
        for (const table of tablesLues) {
          const ids = supprimees.filter((supprimee) => supprimee.table === table).map((supprimee) => supprimee.id);
          if (ids.length > 0) await baseLocale.tableFiches(table).bulkDelete(ids);
        }
        if (tombstones.length > 0 || restante.length !== liste.length) await ecrireListeTombstones(restante);
        for (const [table, fiches] of aPlacer) await placerFiches(table, fiches);
      },
    };
  });
}

/**
 * What a choice does over the record stored now: the record it keeps, if any, or the
 * deletion it keeps with the marker that now covers the version turned down too, and the
 * kept conflicts as it leaves them.
 */
export interface IssueReglement {
  retenue?: { fiche: FicheDonnee; acte: ActeJournal };
  suppressionGardee?: { marqueur: Tombstone; acte: ActeJournal };
  conflits: (liste: ConflitSynchronisation[]) => ConflitSynchronisation[];
}

/**
 * A choice settled in one transaction: the record it keeps with its journal entry and
 * without its marker, or the deletion it keeps with its marker joined to the one given,
 * and the kept conflicts changed as it says. A choice written is thus never asked again
 * after a reload, and a conflict never ends without its choice written; a failure
 * changes nothing. `regler` gets the record as stored now.
 */
export async function ecrireFicheResolue(table: string, id: string, regler: (stockee: FicheDonnee | undefined) => IssueReglement): Promise<void> {
  await ecrireJournalise([table, 'meta'], async () => {
    const [stockee, conflits] = await Promise.all([lireFiche(table, id), lireConflitsEnAttente()]);
    const { retenue, suppressionGardee, conflits: changer } = regler(stockee);
    const acte = retenue?.acte ?? suppressionGardee?.acte;
    return {
      resultat: undefined,
      ...(acte ? { acte } : {}),
      ecrire: () =>
        Promise.all([
          ecrireConflitsEnAttente(changer(conflits)),
          retenue && placerFiches(table, [retenue.fiche as FicheModule]),
          retenue && retirerMarqueurs(table, [id]),
          suppressionGardee && joindreMarqueurs([suppressionGardee.marqueur]),
        ]),
    };
  });
}
