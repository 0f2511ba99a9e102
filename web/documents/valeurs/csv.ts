// CSV cells written and read, the logical lines of a CSV text and the decoding of its
// bytes; the file layout itself belongs to the import and export screens.

// A spreadsheet runs a cell starting with one of these as a formula. Texts that start with
// apostrophes before such a sign get one more, so the import's removal restores them exactly.
const DEBUT_FORMULE = /^'*[=+\-@\t\r]/;
const APOSTROPHE_DE_PROTECTION = /^'+[=+\-@\t\r]/;

export function celluleCsv(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? String(valeur) : '';
  const brut = String(valeur);
  const texte = DEBUT_FORMULE.test(brut) ? `'${brut}` : brut;
  return /[;"\r\n]/.test(texte) ? `"${texte.replace(/"/g, '""')}"` : texte;
}

/** A text cell as read back: the one apostrophe the export put before a formula sign is removed. */
export function texteCelluleCsv(cellule: string): string {
  return APOSTROPHE_DE_PROTECTION.test(cellule) ? cellule.slice(1) : cellule;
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

/**
 * Cuts a CSV text into its lines at LF (a CR just before it dropped), except inside a
 * quoted stretch, so a cell holding a line break stays whole; blank lines are dropped.
 */
export function lignesCsv(texte: string): string[] {
  const lignes: string[] = [];
  let debut = 0;
  let entreGuillemets = false;
  const garder = (fin: number) => {
    const ligne = texte.slice(debut, fin > debut && texte[fin - 1] === '\r' ? fin - 1 : fin);
    if (ligne.trim() !== '') lignes.push(ligne);
  };
  for (let i = 0; i < texte.length; i += 1) {
    const c = texte[i];
    // Each quote toggles: a doubled quote inside a stretch toggles twice and changes nothing.
    if (c === '"') entreGuillemets = !entreGuillemets;
    else if (c === '\n' && !entreGuillemets) {
      garder(i);
      debut = i + 1;
    }
  }
  garder(texte.length);
  return lignes;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned bytes keep their code.
const CP1252_80_9F =
  '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
  '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';

// Decoded by hand: some engines read the "windows-1252" label as plain Latin-1.
function windows1252(octets: Uint8Array): string {
  let texte = '';
  for (const octet of octets) texte += octet >= 0x80 && octet <= 0x9f ? CP1252_80_9F[octet - 0x80] : String.fromCharCode(octet);
  return texte;
}

/**
 * The file's text: UTF-8 when its bytes are valid UTF-8, else Windows-1252 (what a
 * spreadsheet saves as "CSV (séparateur : point-virgule)"), so accented labels still match.
 * One leading byte-order mark is removed.
 */
export function decoderTexteCsv(octets: Uint8Array): string {
  let texte: string;
  try {
    texte = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(octets);
  } catch {
    texte = windows1252(octets);
  }
  return texte.startsWith('\uFEFF') ? texte.slice(1) : texte;
}
