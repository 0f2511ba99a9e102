import { expect, it } from 'vitest';
import { texteLigneCompte } from './ligneCompte';

const exemple = { id: 'e', est_exemple: true };
const reelle = { id: 'r', est_exemple: false };

it.each([
  [[], true, '0 élément'],
  [[reelle], true, '1 élément'],
  [[reelle, exemple], true, '2 éléments'],
  [[exemple, exemple], true, '2 éléments (exemples)'],
  [[exemple], false, '1 élément (exemples) · Lecture seule'],
  [[], false, '0 élément · Lecture seule'],
])('ligne de compte de %j (écriture %s)', (visibles, peutEcrire, texte) => {
  expect(texteLigneCompte(visibles, peutEcrire)).toBe(texte);
});
