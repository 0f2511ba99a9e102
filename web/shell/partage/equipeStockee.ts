// The team's stored rows, the accounts and the invitation list, which both the
// sharing cycle and the owner's team actions change. Each change reads the
// stored row and writes it back in one read-write transaction: the other side's
// change then comes wholly before or wholly after it, never in between, so
// neither writes over what the other has just done.
import type { ObjetWifi } from '../../foundation/lan-controle/types';
import type { Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { baseLocale } from '../../foundation/store/base';
import { CLE_INVITATIONS } from '../../foundation/store/types';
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
    const stockee = (await baseLocale.meta.get(CLE_INVITATIONS))?.valeur;
    const avant = Array.isArray(stockee) ? (stockee as Invitation[]) : [...sansListe];
    const liste = changer(avant);
    if (liste !== avant) await baseLocale.meta.put({ cle: CLE_INVITATIONS, valeur: liste });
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
