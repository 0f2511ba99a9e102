// The calendar popover's month grid and navigation, apart from the page.
import { analyserDate } from '../../../foundation/dates/dates';

export const moisCalendrier: readonly string[] = [
  'Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin',
  'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre',
];

/** Monday first, as French calendars print them. */
export const joursSemaineCalendrier: readonly string[] = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'];

export const premiereAnneeCalendrier = 1920;
export const derniereAnneeCalendrier = 2050;
export const anneesCalendrier: readonly number[] = Array.from(
  { length: derniereAnneeCalendrier - premiereAnneeCalendrier + 1 },
  (_, i) => premiereAnneeCalendrier + i,
);

export interface PartiesDate {
  annee: number;
  /** 0 to 11. */
  mois: number;
  jour: number;
}

/** The parts of a valid "JJ/MM/AAAA" value; none otherwise. */
export function partiesDateValide(valeur: string): PartiesDate | null {
  const resultat = analyserDate(valeur);
  if (!resultat.valide || !resultat.iso) return null;
  const [annee, mois, jour] = resultat.iso.split('-').map(Number);
  return { annee, mois: mois - 1, jour };
}

/** The value's parts, or today's (local calendar) when the value is no valid date. */
export function lirePartiesDate(valeur: string, maintenant: Date = new Date()): PartiesDate {
  return (
    partiesDateValide(valeur) ?? {
      annee: maintenant.getFullYear(),
      mois: maintenant.getMonth(),
      jour: maintenant.getDate(),
    }
  );
}

/** The month's cells, Monday first: null for the blanks before the 1st, then each day. */
export function cellulesMois(annee: number, mois: number): (number | null)[] {
  const decalage = (new Date(annee, mois, 1).getDay() + 6) % 7;
  const jours = new Date(annee, mois + 1, 0).getDate();
  return [...Array<null>(decalage).fill(null), ...Array.from({ length: jours }, (_, i) => i + 1)];
}

export function reculerDecennie(annee: number): number {
  return Math.max(premiereAnneeCalendrier, annee - 10);
}

export function avancerDecennie(annee: number): number {
  return Math.min(derniereAnneeCalendrier, annee + 10);
}

const deuxChiffres = (n: number) => String(n).padStart(2, '0');

/** "JJ/MM/AAAA" of a day of the shown month (month 0 to 11). */
export function texteJourChoisi(jour: number, mois: number, annee: number): string {
  return `${deuxChiffres(jour)}/${deuxChiffres(mois + 1)}/${annee}`;
}

/** "AAAA-MM-JJ" for the system picker, from a valid value; empty otherwise. */
export function isoPourSelecteur(valeur: string): string {
  return analyserDate(valeur).iso ?? '';
}
