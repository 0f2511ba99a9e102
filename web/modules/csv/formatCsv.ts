// The module CSV file: every field under its French label, one line per record, and the
// reading of such a file (or any file naming the fields by label or key) into new records.
import { celluleCsv, decouperLigneCsv, lignesCsv, texteCelluleCsv } from '../../documents';
import type { DescripteurChamp, DescripteurModule, ValeursFiche } from '../../foundation/modules/types';

export const TYPE_FICHIER_CSV = 'text/csv;charset=utf-8';

/** "module1-13-12-2026.csv" for module1 on 13/12/2026 (a "JJ/MM/AAAA" date). */
export function nomFichierCsv(moduleId: string, date: string): string {
  return `${moduleId}-${date.replace(/\//g, '-')}.csv`;
}

/** The file's text: the byte-order mark, the header of labels, one line per record, CR LF between. */
export function texteCsvModule(module: DescripteurModule, fiches: readonly ValeursFiche[]): string {
  const ligne = (cellules: unknown[]) => cellules.map(celluleCsv).join(';');
  const lignes = [
    ligne(module.champs.map((champ) => champ.libelle)),
    ...fiches.map((fiche) => ligne(module.champs.map((champ) => fiche[champ.cle]))),
  ];
  return `\uFEFF${lignes.join('\r\n')}`;
}

const TYPES_NOMBRE = new Set(['entier', 'montant', 'decimal']);

/** A number cell: blanks removed, the first "," read as the decimal point; anything else is 0. */
function nombreCellule(cellule: string): number {
  const nombre = Number(cellule.replace(/\s/g, '').replace(',', '.'));
  return cellule.trim() !== '' && Number.isFinite(nombre) ? nombre : 0;
}

/** Each column's field: the first whose key or label equals the header cell, letter case aside. */
function champsDesColonnes(module: DescripteurModule, entete: readonly string[]): (DescripteurChamp | undefined)[] {
  return entete.map((cellule) => {
    const nom = cellule.toLowerCase();
    return module.champs.find((champ) => champ.cle.toLowerCase() === nom || champ.libelle.toLowerCase() === nom);
  });
}

function ficheDeLigne(module: DescripteurModule, colonnes: readonly (DescripteurChamp | undefined)[], cellules: readonly string[]): ValeursFiche {
  const fiche: ValeursFiche = { est_exemple: false };
  colonnes.forEach((champ, i) => {
    if (!champ || i >= cellules.length) return;
    fiche[champ.cle] = TYPES_NOMBRE.has(champ.type ?? 'texte') ? nombreCellule(cellules[i]) : texteCelluleCsv(cellules[i]);
  });
  for (const champ of module.champs) {
    if (champ.type === 'calcule' && champ.calcule) fiche[champ.cle] = champ.calcule(fiche);
    else if ((fiche[champ.cle] === undefined || fiche[champ.cle] === '') && champ.auto) fiche[champ.cle] = champ.auto();
  }
  return fiche;
}

/** The new records a CSV text holds, in file order; none when it has no line past the header. */
export function fichesDuCsv(module: DescripteurModule, texte: string): ValeursFiche[] {
  const lignes = lignesCsv(texte.startsWith('\uFEFF') ? texte.slice(1) : texte);
  if (lignes.length < 2) return [];
  const separateur = lignes[0].includes(';') ? ';' : ',';
  const colonnes = champsDesColonnes(module, decouperLigneCsv(lignes[0], separateur));
  return lignes.slice(1).map((ligne) => ficheDeLigne(module, colonnes, decouperLigneCsv(ligne, separateur)));
}
