// The team's stored rows, the accounts and the invitation list, which both the
// sharing cycle and the owner's team actions change. Each change reads the
// stored row and writes it back in one read-write transaction: the other side's
// change then comes wholly before or wholly after it, never in between, so
// neither writes over what the other has just done.
import type { ObjetWifi } from '../lan-controle/types';
import type { Invitation } from './invitations';
import type { Compte } from '../secrets/compte';
import { baseLocale } from '../store/base';
import { ecrireMeta, lireMeta } from '../store/meta';
import { CLE_INVITATIONS } from '../store/types';
import { comptesApresTirage, invitationsApresTirage } from './fusionTirage';

/**
 * Changes the stored invitation list and gives the list as it now stands. `changer`
 * runs inside the transaction and must not wait on anything; handing back the list
 * it got writes nothing. `sansListe` stands for a store that holds no list yet.
 */
export function modifierInvitationsStockees(
  changer: (liste: Invitation[]) => Invitation[],
  sansListe: readonly Invitation[],
): Promise<Invitation[]> {
  return baseLocale.transaction('rw', baseLocale.meta, async () => {
    const avant = (await lireInvitationsStockees()) ?? [...sansListe];
    const liste = changer(avant);
    if (liste !== avant) await ecrireMeta(CLE_INVITATIONS, liste);
    return liste;
  });
}

/**
 * Changes one stored account: `changer` gets it (undefined when the store has none)
 * and gives the account to write, or undefined to leave the store as it is.
 */
export function modifierCompteStocke(id: string, changer: (stocke: Compte | undefined) => Compte | undefined): Promise<Compte | undefined> {
  return baseLocale.transaction('rw', baseLocale.comptes, async () => {
    const compte = changer(await baseLocale.comptes.get(id));
    if (compte) await baseLocale.comptes.put(compte);
    return compte;
  });
}

/** The server's account list merged into the stored accounts (see `comptesApresTirage`). */
export function fusionnerComptesTires(tires: readonly ObjetWifi[]): Promise<void> {
  return baseLocale.transaction('rw', baseLocale.comptes, async () => {
    await baseLocale.comptes.bulkPut(comptesApresTirage(await baseLocale.comptes.toArray(), tires));
  });
}

/** The server's invitation list merged into the stored one (see `invitationsApresTirage`); gives the list written. */
export const fusionnerInvitationsTirees = (tirees: readonly ObjetWifi[], sansListe: readonly Invitation[]) =>
  modifierInvitationsStockees((locales) => invitationsApresTirage(locales, tirees), sansListe);

/** Adds or replaces stored accounts as they are given. */
export async function enregistrerComptes(comptes: readonly Compte[]): Promise<void> {
  await baseLocale.comptes.bulkPut([...comptes]);
}

/** The stored invitation list, or null while the store holds none. */
export async function lireInvitationsStockees(): Promise<Invitation[] | null> {
  const stockee = await lireMeta(CLE_INVITATIONS);
  return Array.isArray(stockee) ? (stockee as Invitation[]) : null;
}
