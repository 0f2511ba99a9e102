// Reading amounts and quantities that come from forms, CSV rows, stored records, packages,
// backups and the LAN. One rule for every reader, so that a list, its totals, the record
// sheet and the documents never give one record two amounts.

const NOMBRE_DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?$/i;

/**
 * The number a stored or typed value holds: a finite number stays as it is; a text is read
 * without white space of any kind (digit groups "12 500" included), the first "," read as
 * the decimal point. Anything that is not then a finite decimal number (absent, empty,
 * infinite, hexadecimal, letters, a boolean) gives null.
 */
export function lireNombre(valeur: unknown): number | null {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : null;
  if (typeof valeur !== 'string') return null;
  const texte = valeur.replace(/\s/g, '').replace(',', '.');
  if (!NOMBRE_DECIMAL.test(texte)) return null;
  const nombre = Number(texte);
  return Number.isFinite(nombre) ? nombre : null;
}

/** The same reading where a value must count: what holds no number counts 0. */
export function versNombre(valeur: unknown): number {
  return lireNombre(valeur) ?? 0;
}
