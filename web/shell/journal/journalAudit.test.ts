import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { journaliser, verifierJournal } from '../../foundation/journal/journal';
import { baseLocale } from '../../foundation/store/base';
import { ENTREES_JOURNAL_AFFICHEES } from '../racine/chargementsEcrans';
import { chargerEntreesJournal, horodatageAffiche, phraseVerification } from './journalAudit';

beforeEach(async () => {
  await baseLocale.journal.clear();
});

describe('chargerEntreesJournal', () => {
  it('donne les 80 plus récentes de 200 entrées, la plus récente en tête ; la vérification compte les 200', async () => {
    for (let i = 0; i < 200; i++) await journaliser('awa', 'CREATION', 'parcelles', `n=${i}`);
    const entrees = await chargerEntreesJournal(ENTREES_JOURNAL_AFFICHEES);
    expect(entrees).toHaveLength(80);
    expect(entrees[0].details).toBe('n=199');
    expect(entrees[79].details).toBe('n=120');
    expect(phraseVerification(await verifierJournal())).toBe('Chaîne SHA-256 intacte (200 entrées).');
  }, 30_000);

  it("suit l'ordre de la chaîne, pas l'horloge, quand l'horloge a reculé", async () => {
    await journaliser('awa', 'A', 'x', '1');
    const seconde = await journaliser('awa', 'B', 'x', '2');
    await baseLocale.journal.update(seconde.id, { horodatage: '2000-01-01T00:00:00.000Z' });
    expect((await chargerEntreesJournal(10)).map((e) => e.action)).toEqual(['B', 'A']);
  });
});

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
