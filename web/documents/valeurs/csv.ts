// One CSV cell written, one CSV line read; the file layout itself belongs to the import
// and export screens.

export function celluleCsv(valeur: unknown): string {
  const texte = valeur === null || valeur === undefined ? '' : String(valeur);
  return /[;"\r\n]/.test(texte) ? `"${texte.replace(/"/g, '""')}"` : texte;
}

/** Splits one line on the separator, honouring double-quoted stretches; cells are trimmed. */
export function decouperLigneCsv(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  let courante = '';
  let entreGuillemets = false;
  for (let i = 0; i < ligne.length; i += 1) {
    const c = ligne[i];
    if (entreGuillemets) {
      if (c === '"' && ligne[i + 1] === '"') {
        courante += '"';
        i += 1;
      } else if (c === '"') entreGuillemets = false;
      else courante += c;
    } else if (c === '"') entreGuillemets = true;
    else if (c === separateur) {
      cellules.push(courante.trim());
      courante = '';
    } else courante += c;
  }
  cellules.push(courante.trim());
  return cellules;
}
