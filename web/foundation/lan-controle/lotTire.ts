// What the pulls of the LAN server handed over and the owner's store has not
// taken yet. The server hands a write over again until the owner confirms it,
// and a snapshot sent before the write is applied would show the shared copy
// without it: so the lot is kept in memory and mirrored in the store until every
// part of it is applied, and a cycle that stopped half-way (store failure,
// closed page) resumes it in order.
import type { MutationsTirees, ObjetWifi } from './types';
import { baseLocale } from '../store/base';
import { ecrireMeta, lireMeta } from '../store/meta';

export const CLE_LOT_TIRE = 'lot_wifi_a_appliquer';
/** How many writes at the head of the stored lot are applied already: a small row, written after each one. */
export const CLE_POSITION_LOT = 'lot_wifi_appliquees';

export interface LotTire {
  /** The collaborators' accepted writes, oldest first. */
  mutations: ObjetWifi[];
  /** The server's whole account list when it changed one; null otherwise. */
  comptes_maj: ObjetWifi[] | null;
  /** The server's whole invitation list when it changed one; null otherwise. */
  invitations_maj: ObjetWifi[] | null;
}

export const lotVide = (): LotTire => ({ mutations: [], comptes_maj: null, invitations_maj: null });

export const lotEstVide = (lot: LotTire) => lot.mutations.length === 0 && lot.comptes_maj === null && lot.invitations_maj === null;

const listeOuNull = (valeur: unknown): ObjetWifi[] | null => (Array.isArray(valeur) ? (valeur as ObjetWifi[]) : null);

const operation = (mutation: ObjetWifi) => (typeof mutation.op_uuid === 'string' ? mutation.op_uuid : '');

/**
 * A new pull after what is still waiting: its writes come after, but those the lot holds
 * already (handed over again, not confirmed yet) keep their place; its lists are the newer ones.
 */
export function ajouterAuLot(lot: LotTire, tire: Partial<MutationsTirees>): LotTire {
  const enAttente = new Set(lot.mutations.map(operation).filter((id) => id !== ''));
  const nouvelles = (Array.isArray(tire.mutations) ? tire.mutations : []).filter((m) => !enAttente.has(operation(m)));
  return {
    mutations: [...lot.mutations, ...nouvelles],
    comptes_maj: listeOuNull(tire.comptes_maj) ?? lot.comptes_maj,
    invitations_maj: listeOuNull(tire.invitations_maj) ?? lot.invitations_maj,
  };
}

/** The lot left by a former page, its applied head dropped; an unreadable row reads as nothing waiting. */
export async function lireLotStocke(): Promise<LotTire> {
  const valeur = await lireMeta(CLE_LOT_TIRE);
  if (typeof valeur !== 'object' || valeur === null) return lotVide();
  const lot = ajouterAuLot(lotVide(), valeur as Partial<MutationsTirees>);
  const position = Number(await lireMeta(CLE_POSITION_LOT));
  return Number.isInteger(position) && position > 0 ? { ...lot, mutations: lot.mutations.slice(position) } : lot;
}

/** Writes the whole lot, none of it applied yet. */
export async function stockerLot(lot: LotTire): Promise<void> {
  await baseLocale.transaction('rw', baseLocale.meta, async () => {
    if (lotEstVide(lot)) {
      await baseLocale.meta.bulkDelete([CLE_LOT_TIRE, CLE_POSITION_LOT]);
      return;
    }
    await ecrireMeta(CLE_LOT_TIRE, lot);
    await ecrireMeta(CLE_POSITION_LOT, 0);
  });
}

/** Notes that the first `position` writes of the stored lot are applied. */
export async function stockerPosition(position: number): Promise<void> {
  await ecrireMeta(CLE_POSITION_LOT, position);
}
