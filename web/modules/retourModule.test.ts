import { expect, it } from 'vitest';
import { coucheAFermer, type CouchesOuvertes } from './retourModule';

const rien: CouchesOuvertes = { feuilleActions: false, questionSortie: false, outils: false, suppression: false, apercu: false, vue: 'liste' };

it.each([
  [{}, undefined],
  [{ vue: 'fiche' }, 'vue'],
  [{ vue: 'formulaire', questionSortie: true }, 'questionSortie'],
  [{ outils: true, suppression: true }, 'outils'],
  [{ suppression: true, apercu: true }, 'suppression'],
  [{ feuilleActions: true, outils: true }, 'feuilleActions'],
  [{ apercu: true, vue: 'fiche' }, 'apercu'],
] as [Partial<CouchesOuvertes>, string | undefined][])('Retour avec %j ferme %s', (ouvertes, attendue) => {
  expect(coucheAFermer({ ...rien, ...ouvertes })).toBe(attendue);
});
