import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { notesDeVersion, notesVersionIntegrees } from './notes';
import type { StockageEssai } from '../essais/navigateurEssai';
import { stockageMemoire } from '../essais/manifestesSignes';
import {
  acquitterAccueilApresMaj,
  dateDerniereVerification,
  delaiRappelMajMs,
  rappelMajDu,
  versionAccueilApresMaj,
} from './rappels';

const HEURE = 3_600_000;
const T0 = Date.UTC(2026, 2, 5, 12, 0, 0);
let stockage: StockageEssai;

beforeEach(() => {
  stockage = stockageMemoire();
});
afterEach(() => vi.unstubAllGlobals());

describe('rappelMajDu', () => {
  it('waits 720 hours', () => {
    expect(delaiRappelMajMs).toBe(2_592_000_000);
  });

  test.each([
    [-1, false],
    [0, false],
    [1, true],
  ])('last check 720 hours %+i ms ago: due %s', (ecart, du) => {
    stockage.setItem('talmor-last-update-check-ms', String(T0));
    expect(rappelMajDu(T0 + 720 * HEURE + ecart)).toBe(du);
  });

  it('anchors a device that never checked at its first evaluation', () => {
    expect(rappelMajDu(T0)).toBe(false);
    expect(stockage.getItem('talmor-update-anchor-init-ms')).toBe(String(T0));
    expect(rappelMajDu(T0 + 720 * HEURE)).toBe(false);
    expect(rappelMajDu(T0 + 721 * HEURE)).toBe(true);
    expect(stockage.getItem('talmor-update-anchor-init-ms')).toBe(String(T0));
  });

  test.each(['0', 'jamais', '', '-5'])('ignores a last-check value of %j and lets the anchor decide', (valeur) => {
    stockage.setItem('talmor-last-update-check-ms', valeur);
    stockage.setItem('talmor-update-anchor-init-ms', String(T0));
    expect(rappelMajDu(T0 + 720 * HEURE + 1)).toBe(true);
  });

  it('is never due with an unreadable anchor', () => {
    stockage.setItem('talmor-update-anchor-init-ms', 'abc');
    expect(rappelMajDu(T0 + 10_000 * HEURE)).toBe(false);
  });

  it('answers false when storage fails', () => {
    stockage.setItem('talmor-last-update-check-ms', String(T0));
    stockage.lectureEnPanne = true;
    stockage.ecritureEnPanne = true;
    expect(rappelMajDu(T0 + 10_000 * HEURE)).toBe(false);
  });
});

describe('dateDerniereVerification', () => {
  it('gives the local date of the last check', () => {
    stockage.setItem('talmor-last-update-check-ms', String(T0));
    const attendu = new Date(T0);
    const jj = String(attendu.getDate()).padStart(2, '0');
    const mm = String(attendu.getMonth() + 1).padStart(2, '0');
    expect(dateDerniereVerification()).toBe(`${jj}/${mm}/${attendu.getFullYear()}`);
  });

  test.each([null, '0', 'NaN', 'Infinity'])('is null for a stored %j', (valeur) => {
    if (valeur !== null) stockage.setItem('talmor-last-update-check-ms', valeur);
    expect(dateDerniereVerification()).toBeNull();
  });
});

describe('post-update welcome', () => {
  it('stays silent on the first start ever and remembers the version', () => {
    expect(versionAccueilApresMaj('2.2.0')).toBeNull();
    expect(stockage.getItem('talmor-last-seen-app-version')).toBe('2.2.0');
  });

  it('greets a newer version until acknowledged, across restarts', () => {
    stockage.setItem('talmor-last-seen-app-version', '2.1.9');
    expect(versionAccueilApresMaj('2.2.0')).toBe('2.2.0');
    expect(versionAccueilApresMaj('2.2.0')).toBe('2.2.0');
    acquitterAccueilApresMaj('2.2.0');
    expect(stockage.getItem('talmor-post-update-welcome-version')).toBeNull();
    expect(versionAccueilApresMaj('2.2.0')).toBeNull();
  });

  test.each([
    ['2.2.0', '2.1.9'],
    ['2.2.0', '2.2.0'],
  ])('does not greet after %s when %s starts', (vue, version) => {
    stockage.setItem('talmor-last-seen-app-version', vue);
    expect(versionAccueilApresMaj(version)).toBeNull();
    expect(stockage.getItem('talmor-last-seen-app-version')).toBe(version);
    expect(stockage.getItem('talmor-post-update-welcome-version')).toBeNull();
  });

  it('answers null when storage fails', () => {
    stockage.setItem('talmor-last-seen-app-version', '2.1.9');
    stockage.lectureEnPanne = true;
    stockage.ecritureEnPanne = true;
    expect(versionAccueilApresMaj('2.2.0')).toBeNull();
    expect(() => acquitterAccueilApresMaj()).not.toThrow();
  });
});

describe('notesDeVersion', () => {
  it('shows the compiled entry under the running version and keeps its date', () => {
    const notes = notesDeVersion('2.3.0');
    expect(notes).toMatchObject({
      application: 'TALMOR Terres Vives Pro',
      slug: 'terres-vives',
      derniere_version: '2.3.0',
      date_publication: '02/12/2026',
    });
    expect(notes.versions[0].version).toBe('2.3.0');
    expect(notes.versions[0].date).toBe('02/12/2026');
    expect(notesVersionIntegrees[0].version).toBe('2.2.0');
  });

  it('lists the six changes in order', () => {
    const { versions } = notesDeVersion();
    expect(versions[0].changements.map((c) => c.categorie)).toEqual([
      'Nouveautés',
      'Nouveautés',
      'Nouveautés',
      'Nouveautés',
      'Améliorations',
      'Corrections',
    ]);
    expect(versions[0].changements[3].texte).toBe(
      "Partage d'équipe sur votre réseau local en 3 gestes avec code court à 6 chiffres et reconnexion automatique.",
    );
  });

  it('dates an empty list 01/12/2026', () => {
    expect(notesDeVersion('2.2.0', [])).toMatchObject({ date_publication: '01/12/2026', versions: [] });
  });
});
