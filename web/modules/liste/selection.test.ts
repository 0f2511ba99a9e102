import { describe, expect, it } from 'vitest';
import { basculerSelection, basculerToutSelectionner, garderSelectionExistante, retirerDeSelection, toutEstSelectionne } from './selection';

const visibles = [{ id: 'a' }, { id: 'b' }];

describe('sélection', () => {
  it('une case ajoute puis retire, dans l’ordre des coches', () => {
    expect(basculerSelection(['b'], 'a')).toEqual(['b', 'a']);
    expect(basculerSelection(['b', 'a'], 'b')).toEqual(['a']);
  });

  it.each([
    ['rien de visible', [], [], false],
    ['tout coché', ['a', 'b'], visibles, true],
    ['une seule', ['a'], visibles, false],
    ['deux autres ids cachés', ['x', 'y'], visibles, true],
  ])('case « tout » : %s', (_cas, selection, liste, coche) => {
    expect(toutEstSelectionne(selection, liste)).toBe(coche);
  });

  it('« tout » vide la sélection quand les nombres sont égaux, même avec des ids cachés', () => {
    expect(basculerToutSelectionner(['x', 'y'], visibles)).toEqual([]);
  });

  it('« tout » remplace sinon la sélection par les fiches visibles', () => {
    expect(basculerToutSelectionner(['x'], visibles)).toEqual(['a', 'b']);
  });

  it('une suppression retire ses ids', () => {
    expect(retirerDeSelection(['a', 'b', 'c'], ['c', 'a'])).toEqual(['b']);
  });
});

it('un rechargement retire de la sélection les fiches qui n’existent plus', () => {
  expect(garderSelectionExistante(['a', 'x', 'b'], visibles)).toEqual(['a', 'b']);
  const intacte = ['b'];
  expect(garderSelectionExistante(intacte, visibles)).toBe(intacte);
});
