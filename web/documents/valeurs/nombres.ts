// Numbers as the documents and forms show them: French decimal comma, groups of three
// separated by the narrow no-break space (money keeps the no-break space of its own format).

export const ESPACE_FINE = '\u202f';

/**
 * Rounds half away from zero to the given decimals. The shift goes through the
 * exponent notation so that 1.005 rounds to 1.01, as it reads, not to 1.
 */
export function arrondir(nombre: number, decimales: number): number {
  const signe = nombre < 0 ? -1 : 1;
  return signe * arrondirVersLeHaut(Math.abs(nombre), decimales);
}

/** Rounds halves toward positive infinity (money totals), through the same exact shift. */
export function arrondirVersLeHaut(nombre: number, decimales: number): number {
  const decale = String(nombre).includes('e') ? nombre * 10 ** decimales : Number(`${nombre}e${decimales}`);
  const arrondi = Math.round(decale);
  return String(arrondi).includes('e') ? arrondi / 10 ** decimales : Number(`${arrondi}e-${decimales}`);
}

/** Digits grouped by threes from the right with the given separator. */
export function grouperChiffres(chiffres: string, separateur = ESPACE_FINE): string {
  const groupes: string[] = [];
  for (let fin = chiffres.length; fin > 0; fin -= 3) groupes.unshift(chiffres.slice(Math.max(0, fin - 3), fin));
  return groupes.join(separateur);
}

/** French format: at most `decimales` decimals (no trailing zeros), comma, thin-space groups. */
export function formaterNombreFrancais(nombre: number, decimales: number): string {
  const arrondi = arrondir(nombre, decimales);
  // Past 10^21 the engine writes exponents; such a value is shown as the engine writes it.
  if (Math.abs(arrondi) >= 1e21) return String(arrondi);
  const [entiere, fraction = ''] = Math.abs(arrondi)
    .toFixed(decimales)
    .split('.');
  const decimalesUtiles = fraction.replace(/0+$/, '');
  const signe = arrondi < 0 ? '-' : '';
  return `${signe}${grouperChiffres(entiere)}${decimalesUtiles ? `,${decimalesUtiles}` : ''}`;
}
