// Reading amounts and quantities that come from forms, CSV rows and stored records.

const NOMBRE_DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/**
 * The number a value holds: a finite number stays as it is; a text is read as a decimal
 * number, white space around it allowed, an empty text reading 0. Anything else (absent,
 * infinite, hexadecimal, digit groups, a decimal comma, a boolean) counts 0.
 */
export function versNombre(valeur: unknown): number {
  let nombre = Number.NaN;
  if (typeof valeur === 'number') nombre = valeur;
  else if (typeof valeur === 'string') {
    const texte = valeur.trim();
    if (texte === '') return 0;
    if (NOMBRE_DECIMAL.test(texte)) nombre = Number(texte);
  }
  return Number.isFinite(nombre) ? nombre : 0;
}
