// What the descriptors say about one record: defaults, computed fields, sample ids and
// the fallbacks readers use for optional keys.
import { dateDuJour } from '../dates/dates';
import type { DescripteurChamp, DescripteurModule, ValeurChamp, ValeursFiche } from './types';

/** How many list columns the desktop list shows. */
export const NOMBRE_COLONNES_LISTE = 6;

/** A field's value in a new record: `auto`, today for a date, the first option, true, or "". */
export function valeurParDefaut(champ: DescripteurChamp): ValeurChamp {
  if (champ.auto) return champ.auto();
  const type = champ.type ?? 'texte';
  if (type === 'date') return dateDuJour();
  if ((type === 'select' || type === 'statut') && champ.options && champ.options.length > 0) return champ.options[0];
  if (type === 'booleen') return true;
  return '';
}

/**
 * Recomputes every computed field in field order, each from the values as they stand
 * (computed fields before it included). Returns a new object; a value a CSV column or a
 * caller gave for a computed field is overwritten.
 */
export function appliquerCalculs<T extends ValeursFiche>(module: DescripteurModule, valeurs: T): T & ValeursFiche {
  const resultat: ValeursFiche = { ...valeurs };
  for (const champ of module.champs) {
    if (champ.type === 'calcule' && champ.calcule) resultat[champ.cle] = champ.calcule(resultat);
  }
  return resultat as T & ValeursFiche;
}

/** The id of the sample at `position` (from 1): "ex-module1-1". */
export function identifiantExemple(module: DescripteurModule, position: number): string {
  return `ex-${module.id}-${position}`;
}

/** The operation id a sample is stored with: "op-" + its id. */
export function operationExemple(idFiche: string): string {
  return `op-${idFiche}`;
}

/** The list columns, or the first fields when the module names none. */
export function colonnesListe(module: DescripteurModule): readonly string[] {
  if (module.colonnes.length > 0) return module.colonnes;
  return module.champs.slice(0, NOMBRE_COLONNES_LISTE).map((champ) => champ.cle);
}

/** The name for narrow places, `nom` when the module has no short name. */
export function nomCourtModule(module: DescripteurModule): string {
  return module.nomCourt ?? module.nom;
}

/** The module's picture in the icon set (a name with or without its ".svg"). */
export function cheminIcone(module: Pick<DescripteurModule, 'icone'>): string {
  return module.icone.endsWith('.svg') ? `icones/${module.icone}` : `icones/${module.icone}.svg`;
}

/** The first field of type "statut": it drives the list's status filter and colour. */
export function champStatut(module: DescripteurModule): DescripteurChamp | undefined {
  return module.champs.find((champ) => champ.type === 'statut');
}
