// Test support: two owners' computers, "A" and "B", sharing one page's store by turns,
// and the sync packages they exchange. The computer not at work has its rows set
// aside, every table of them; a package goes through JSON as it does through a file.
import type { FicheModule } from '../modules/types';
import { baseLocale } from '../store/base';
import type { TombstoneRecu } from '../store/tombstones';
import { fusionnerPaquetStocke, lireTablesEtTombstones, type BilanFusion } from '../synchro/fusionStockee';
import { viderBase } from './viderBase';

export type Poste = 'A' | 'B';

export interface PaquetEssai {
  tables: Map<string, FicheModule[]>;
  tombstones: TombstoneRecu[];
}

/** This store's package: its tables and markers, as an export writes them and an import reads them. */
export async function paquetDuMagasin(): Promise<PaquetEssai> {
  const { tables, tombstones } = JSON.parse(JSON.stringify(await lireTablesEtTombstones())) as {
    tables: Record<string, FicheModule[]>;
    tombstones: TombstoneRecu[];
  };
  return { tables: new Map(Object.entries(tables)), tombstones };
}

export const recevoirPaquet = ({ tables, tombstones }: PaquetEssai, auteur = 'awa'): Promise<BilanFusion> =>
  fusionnerPaquetStocke(tables, tombstones, auteur);

export interface DeuxPostes {
  /** Runs `action` on that computer's store; "A" is at work first. */
  sur<T>(poste: Poste, action: () => Promise<T>): Promise<T>;
  /** `depuis` exports, the other imports, then exports back and `depuis` imports: the bilans of both imports. */
  allerRetour(depuis: Poste): Promise<[BilanFusion, BilanFusion]>;
}

export function deuxPostes(): DeuxPostes {
  let auTravail: Poste = 'A';
  const deCote = new Map<Poste, [string, unknown[]][]>();

  async function sur<T>(poste: Poste, action: () => Promise<T>): Promise<T> {
    if (poste !== auTravail) {
      deCote.set(auTravail, await Promise.all(baseLocale.tables.map(async (table) => [table.name, await table.toArray()] as [string, unknown[]])));
      await viderBase();
      for (const [table, lignes] of deCote.get(poste) ?? []) await baseLocale.table(table).bulkPut(lignes);
      auTravail = poste;
    }
    return action();
  }

  async function allerRetour(depuis: Poste): Promise<[BilanFusion, BilanFusion]> {
    const autre: Poste = depuis === 'A' ? 'B' : 'A';
    const aller = await sur(depuis, paquetDuMagasin);
    const bilanAller = await sur(autre, () => recevoirPaquet(aller));
    const retour = await sur(autre, paquetDuMagasin);
    return [bilanAller, await sur(depuis, () => recevoirPaquet(retour))];
  }

  return { sur, allerRetour };
}
