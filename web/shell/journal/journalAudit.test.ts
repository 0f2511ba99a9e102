import { describe, expect, it } from 'vitest';
import { horodatageAffiche, phraseVerification } from './journalAudit';

describe('phraseVerification', () => {
  it.each([
    [{ intact: true as const, total: 0 }, 'Chaîne SHA-256 intacte (0 entrées).'],
    [{ intact: true as const, total: 12 }, 'Chaîne SHA-256 intacte (12 entrées).'],
    [{ intact: false as const, total: 12, anomalieIndex: 0 }, "Anomalie détectée à l'index 0."],
    [{ intact: false as const, total: 12, anomalieIndex: 7 }, "Anomalie détectée à l'index 7."],
  ])('%j se lit « %s »', (resultat, phrase) => {
    expect(phraseVerification(resultat)).toBe(phrase);
  });
});

describe('horodatageAffiche', () => {
  it.each([
    ['2026-06-01T23:59:58.123Z', '2026-06-01 23:59:58'],
    ['2026-01-05T00:00:00.000Z', '2026-01-05 00:00:00'],
    ['', ''],
  ])("%s s'affiche %s, en UTC quel que soit le fuseau", (iso, affiche) => {
    expect(horodatageAffiche(iso)).toBe(affiche);
  });
});
