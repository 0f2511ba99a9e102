import { versNombre } from './nombre';

const ESPACE_INSECABLE = '\u00a0';

/**
 * An amount as the whole system shows it: rounded to a whole number (halves toward
 * positive infinity), digits grouped by threes with no-break spaces, then one space
 * and the currency label. The grouping is done here because the locale formatter
 * separates groups with a narrow no-break space.
 */
export function formaterMontant(montant: unknown, devise = 'FCFA'): string {
  const arrondi = Math.round(versNombre(montant));
  const signe = arrondi < 0 ? '-' : '';
  const chiffres = BigInt(Math.abs(arrondi)).toString();
  const groupes: string[] = [];
  for (let fin = chiffres.length; fin > 0; fin -= 3) {
    groupes.unshift(chiffres.slice(Math.max(0, fin - 3), fin));
  }
  return `${signe}${groupes.join(ESPACE_INSECABLE)} ${devise}`;
}
