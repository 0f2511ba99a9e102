// What the date field shows while and after typing: the mask, then a progressive
// check that never blames an unfinished date.
import { analyserDate, masquerSaisieDate, messagesDate, validerSaisieDate } from '../../../foundation/dates/dates';

export interface SaisieDate {
  /** The masked text, reported to the form as it stands. */
  texte: string;
  /** The field's own message; none when the text is fine so far. */
  message?: string;
}

export function saisirDate(texteTape: string, obligatoire: boolean): SaisieDate {
  const texte = masquerSaisieDate(texteTape);
  const verification = validerSaisieDate(texte, obligatoire);
  return verification.valide ? { texte } : { texte, message: verification.erreur };
}

/** The message once the user leaves the input: now an unfinished date is wrong. */
export function messageSortieDate(valeur: string, obligatoire: boolean): string | undefined {
  if (valeur.trim() === '') return obligatoire ? messagesDate.obligatoire : undefined;
  return analyserDate(valeur).erreur;
}
