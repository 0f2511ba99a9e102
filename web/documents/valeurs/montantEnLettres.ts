// Money amounts written out in French words, for the "arrêté à la somme de" line of
// financial documents.
import { versNombre } from '../../foundation/pays/nombre';
import { grouperChiffres } from './nombres';

export const motsUnites = [
  'zéro', 'un', 'deux', 'trois', 'quatre', 'cinq', 'six', 'sept', 'huit', 'neuf',
  'dix', 'onze', 'douze', 'treize', 'quatorze', 'quinze', 'seize', 'dix-sept', 'dix-huit', 'dix-neuf',
] as const;
export const motsDizaines = [
  '', 'dix', 'vingt', 'trente', 'quarante', 'cinquante', 'soixante', 'soixante', 'quatre-vingt', 'quatre-vingt',
] as const;

const MILLIARD = 1e9;
// Words go as far as "mille milliards" allow (up to 10^15 excluded); past that an amount
// is written in digits, which the number type still holds exactly only below 2^53 anyway.
const LIMITE_MOTS = 1e15;

/** 0 to 99; `final` when nothing follows, which gives "quatre-vingts". */
export function dizainesEnLettres(n: number, final: boolean): string {
  if (n < 20) return motsUnites[n];
  const dizaine = Math.floor(n / 10);
  const unite = n % 10;
  if (dizaine === 7 || dizaine === 9) {
    if (n === 71) return 'soixante et onze';
    return `${motsDizaines[dizaine]}-${motsUnites[10 + unite]}`;
  }
  if (dizaine === 8) {
    if (unite === 0) return final ? 'quatre-vingts' : 'quatre-vingt';
    return `quatre-vingt-${motsUnites[unite]}`;
  }
  if (unite === 0) return motsDizaines[dizaine];
  if (unite === 1) return `${motsDizaines[dizaine]} et un`;
  return `${motsDizaines[dizaine]}-${motsUnites[unite]}`;
}

/** 0 to 999; "cents" takes its "s" only when final and nothing follows. */
export function centainesEnLettres(n: number, final: boolean): string {
  if (n < 100) return dizainesEnLettres(n, final);
  const centaine = Math.floor(n / 100);
  const reste = n % 100;
  let mots = centaine === 1 ? 'cent' : `${motsUnites[centaine]} cent${reste === 0 && final ? 's' : ''}`;
  if (reste !== 0) mots += ` ${dizainesEnLettres(reste, final)}`;
  return mots;
}

/** 1 to 999 999, the thousands first: "mille" alone for one thousand. */
function milliersEnLettres(n: number): string {
  const milliers = Math.floor(n / 1000);
  const unites = n % 1000;
  const parties: string[] = [];
  if (milliers === 1) parties.push('mille');
  else if (milliers > 1) parties.push(`${centainesEnLettres(milliers, false)} mille`);
  if (unites > 0) parties.push(centainesEnLettres(unites, true));
  return parties.join(' ');
}

function grandeUnite(nombre: number, mot: string, enLettres: string): string {
  return `${enLettres} ${mot}${nombre > 1 ? 's' : ''}`;
}

/**
 * The words of a number's integer part. From one thousand milliards on, the milliards
 * are counted in thousands ("mille milliards"); from 10^15 on the digits are written,
 * and an infinite value reads "infini": never an empty or undefined word.
 */
export function entierEnLettres(nombre: number): string {
  if (Number.isNaN(nombre)) return motsUnites[0];
  const signe = nombre < 0 ? 'moins ' : '';
  const absolu = Math.floor(Math.abs(nombre));
  if (absolu === Infinity) return `${signe}infini`;
  if (absolu >= LIMITE_MOTS) return `${signe}${grouperChiffres(BigInt(absolu).toString(), '\u00a0')}`;
  if (absolu === 0) return motsUnites[0];
  const milliards = Math.floor(absolu / MILLIARD);
  const millions = Math.floor((absolu % MILLIARD) / 1e6);
  const reste = absolu % 1e6;
  const parties: string[] = [];
  if (milliards > 0) {
    const mots = milliards < 1000 ? centainesEnLettres(milliards, true) : milliersEnLettres(milliards);
    parties.push(grandeUnite(milliards, 'milliard', mots));
  }
  if (millions > 0) parties.push(grandeUnite(millions, 'million', centainesEnLettres(millions, true)));
  if (reste > 0) parties.push(milliersEnLettres(reste));
  return signe + parties.join(' ');
}

export function deviseEnLettres(devise = 'FCFA', pluriel = true): string {
  const code = (devise ?? '').trim().toUpperCase();
  if (code === 'CDF') return pluriel ? 'francs congolais' : 'franc congolais';
  if (code === 'EUR' || code === '€') return pluriel ? 'euros' : 'euro';
  if (code === 'USD' || code === '$') return pluriel ? 'dollars américains' : 'dollar américain';
  return pluriel ? 'francs CFA' : 'franc CFA';
}

// A number stays as it is, infinite ones included, so that they get their own words;
// anything else is read as the money format reads it (not a number counts 0).
function lireMontant(montant: unknown): number {
  if (typeof montant === 'number') return Number.isNaN(montant) ? 0 : montant;
  return versNombre(montant);
}

/** "Un million francs CFA": the amount rounded (halves upward), its words, the currency. */
export function montantEnLettres(montant: unknown, devise = 'FCFA'): string {
  const arrondi = Math.round(lireMontant(montant));
  if (!Number.isFinite(arrondi)) {
    return arrondi > 0 ? 'Montant infini : impossible à écrire en lettres' : 'Montant infini négatif : impossible à écrire en lettres';
  }
  const texte = `${entierEnLettres(arrondi)} ${deviseEnLettres(devise, Math.abs(arrondi) > 1)}`;
  return texte.charAt(0).toUpperCase() + texte.slice(1);
}
