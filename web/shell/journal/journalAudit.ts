// How the audit-journal screen words the journal (its reads are the journal's own).
import type { VerificationJournal } from '../../foundation/journal/journal';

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
