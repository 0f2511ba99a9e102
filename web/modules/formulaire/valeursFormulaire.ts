// The module form's values apart from the page: defaults, what an opening shows,
// computed fields, the checks before a save, and the record handed to the write.
import { analyserDate } from '../../foundation/dates/dates';
import { valeurParDefaut } from '../../foundation/modules/fiche';
import type { DescripteurModule, ValeursFiche } from '../../foundation/modules/types';
import { versNombre } from '../../foundation/pays/nombre';

const estVide = (valeur: unknown) => valeur === undefined || valeur === null || String(valeur).trim() === '';

/**
 * A creation form: the draft's values, each field the draft leaves absent or empty taking
 * its default; keys of the draft that are no field stay.
 */
export function valeursCreation(module: DescripteurModule, brouillon: ValeursFiche): ValeursFiche {
  const valeurs: ValeursFiche = { ...brouillon };
  for (const champ of module.champs) {
    if (valeurs[champ.cle] === undefined || valeurs[champ.cle] === '') valeurs[champ.cle] = valeurParDefaut(champ);
  }
  return valeurs;
}

/** An edit form: the record's field values (absent = "") and its id, none of its envelope. */
export function valeursModification(module: DescripteurModule, fiche: ValeursFiche & { id?: unknown }): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) valeurs[champ.cle] = fiche[champ.cle] ?? '';
  valeurs.id = String(fiche.id ?? '');
  return valeurs;
}

export type ErreursChamps = Record<string, string>;

/** One message per faulty field, each field checked in field order; the first rule that fails speaks. */
export function validerValeurs(module: DescripteurModule, valeurs: ValeursFiche): ErreursChamps {
  const erreurs: ErreursChamps = {};
  for (const champ of module.champs) {
    const valeur = valeurs[champ.cle];
    const type = champ.type ?? 'texte';
    if (champ.obligatoire && estVide(valeur)) {
      erreurs[champ.cle] = `Le champ « ${champ.libelle} » est obligatoire.`;
    } else if (type === 'date' && !estVide(valeur)) {
      const date = analyserDate(String(valeur));
      if (!date.valide && date.erreur) erreurs[champ.cle] = date.erreur;
    } else if ((type === 'entier' || type === 'montant') && valeur !== undefined && valeur !== '' && versNombre(valeur) < 0) {
      erreurs[champ.cle] = `Le champ « ${champ.libelle} » ne peut pas être négatif.`;
    }
  }
  return erreurs;
}

/** The record handed to the write: a saved sample becomes a real record. */
export function ficheAEnregistrer(calculees: ValeursFiche, idEdite: string | null): ValeursFiche {
  const fiche: ValeursFiche = { ...calculees, est_exemple: false };
  if (idEdite !== null) fiche.id = idEdite;
  return fiche;
}
