// The device's short identifier: drawn once and kept in the web view's own
// storage, so it stays the same across starts of the program on this computer.
import { configApplication } from '../../foundation/configuration/configApplication';
import { octetsAleatoires, octetsVersHex } from '../../foundation/secrets/crypto';
import { ecrireStockage, lireStockage } from '../../foundation/preferences/stockageWeb';

export const CLE_IDENTIFIANT_APPAREIL = 'talmor-id-court-appareil';

const FORME = /^[A-Z0-9]+-[0-9A-F]{8}$/;

/** "TVX-" and 8 upper-case hex digits; null when storage cannot keep it (it would not be stable). */
export function identifiantCourtAppareil(): string | null {
  const garde = lireStockage(CLE_IDENTIFIANT_APPAREIL);
  if (garde !== null && FORME.test(garde)) return garde;
  const nouveau = `${configApplication.prefixeHwid}-${octetsVersHex(octetsAleatoires(4)).toUpperCase()}`;
  ecrireStockage(CLE_IDENTIFIANT_APPAREIL, nouveau);
  return lireStockage(CLE_IDENTIFIANT_APPAREIL) === nouveau ? nouveau : null;
}
