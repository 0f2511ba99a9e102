// What the audit-journal screen reads of the journal and how it words it.
import type { EntreeJournal } from '../../foundation/journal/entree';
import type { VerificationJournal } from '../../foundation/journal/journal';
import { baseLocale } from '../../foundation/store/base';

/** The most recent entries of the chain, newest first; the chain order is the sequence. */
export function chargerEntreesJournal(limite: number): Promise<EntreeJournal[]> {
  return baseLocale.journal.orderBy('sequence').reverse().limit(limite).toArray();
}

/** "2026-06-01T10:04:05.123Z" as "2026-06-01 10:04:05": UTC as stored, no conversion. */
export function horodatageAffiche(horodatage: string): string {
  return String(horodatage ?? '').replace('T', ' ').slice(0, 19);
}

export function phraseVerification(resultat: VerificationJournal): string {
  return resultat.intact
    ? `Chaîne SHA-256 intacte (${resultat.total} entrées).`
    : `Anomalie détectée à l'index ${resultat.anomalieIndex}.`;
}

export const DUREE_COPIE_MS = 1_800;
