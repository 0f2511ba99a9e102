// Dates typed into records are French calendar texts "JJ/MM/AAAA", never time stamps.

export interface ResultatDate {
  valide: boolean;
  /** The French message to show under the field, when `valide` is false. */
  erreur?: string;
  /** "AAAA-MM-JJ", only when `analyserDate` accepted a complete date. */
  iso?: string;
}

export const messagesDate = {
  format: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).',
  mois: 'Le mois doit être compris entre 01 et 12.',
  annee: "L'année doit être comprise entre 1900 et 2100.",
  jour: 'Le jour doit être compris entre 01 et 31.',
  obligatoire: 'La date est obligatoire (format JJ/MM/AAAA).',
  inexistante: (texte: string) => `La date ${texte} n'existe pas dans le calendrier.`,
} as const;

const DATE_FRANCAISE = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const DEBUT_DATE_ISO = /^(\d{4})-(\d{2})-(\d{2})/;
const CHIFFRE = /[0-9]/g;

function invalide(erreur: string): ResultatDate {
  return { valide: false, erreur };
}

function joursDuMois(mois: number, annee: number): number {
  if (mois === 2) {
    const bissextile = (annee % 4 === 0 && annee % 100 !== 0) || annee % 400 === 0;
    return bissextile ? 29 : 28;
  }
  return [4, 6, 9, 11].includes(mois) ? 30 : 31;
}

/** The strict check of a record's date when it is saved. */
export function analyserDate(texte: string): ResultatDate {
  const nettoye = texte.trim();
  const morceaux = DATE_FRANCAISE.exec(nettoye);
  if (!morceaux) return invalide(messagesDate.format);
  const [, jj, mm, aaaa] = morceaux;
  const jour = Number(jj);
  const mois = Number(mm);
  const annee = Number(aaaa);
  if (mois < 1 || mois > 12) return invalide(messagesDate.mois);
  if (annee < 1900 || annee > 2100) return invalide(messagesDate.annee);
  if (jour < 1 || jour > joursDuMois(mois, annee)) return invalide(messagesDate.inexistante(nettoye));
  return { valide: true, iso: `${aaaa}-${mm}-${jj}` };
}

/**
 * "AAAA-MM-JJ…" (a time or zone after it is dropped) becomes "JJ/MM/AAAA" without any
 * check of the values; any other text comes back unchanged, untrimmed.
 */
export function convertirDateIso(texte: string): string {
  const morceaux = DEBUT_DATE_ISO.exec(texte.trim());
  if (!morceaux) return texte;
  const [, aaaa, mm, jj] = morceaux;
  return `${jj}/${mm}/${aaaa}`;
}

/** Today in the device's local calendar (not UTC). */
export function dateDuJour(maintenant: Date = new Date()): string {
  const jour = String(maintenant.getDate()).padStart(2, '0');
  const mois = String(maintenant.getMonth() + 1).padStart(2, '0');
  return `${jour}/${mois}/${maintenant.getFullYear()}`;
}

/** The part of a "JJ/MM/AAAA" text a caret stands in, as [start, end). */
export function segmentDate(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}

/** The typing mask: digits only, at most eight, a "/" written once a digit follows it. */
export function masquerSaisieDate(texte: string): string {
  const nettoye = texte.trim();
  if (DEBUT_DATE_ISO.test(nettoye)) return convertirDateIso(nettoye);
  const chiffres = (texte.match(CHIFFRE) ?? []).join('').slice(0, 8);
  if (chiffres.length <= 2) return chiffres;
  if (chiffres.length <= 4) return `${chiffres.slice(0, 2)}/${chiffres.slice(2)}`;
  return `${chiffres.slice(0, 2)}/${chiffres.slice(2, 4)}/${chiffres.slice(4)}`;
}

/** The progressive check while typing: an unfinished date is not an error. */
export function validerSaisieDate(texte: string, obligatoire = false): ResultatDate {
  const nettoye = texte.trim();
  if (nettoye === '') return obligatoire ? invalide(messagesDate.obligatoire) : { valide: true };
  const chiffres = (nettoye.match(CHIFFRE) ?? []).join('');
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return invalide(messagesDate.jour);
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return invalide(messagesDate.mois);
  }
  if (nettoye.length === 10) return analyserDate(nettoye);
  return { valide: true };
}
