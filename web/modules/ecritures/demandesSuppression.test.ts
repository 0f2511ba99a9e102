import { describe, expect, it } from 'vitest';
import { demandeSuppressionFiche, demandeSuppressionSelection } from './demandesSuppression';

describe('demandes de suppression', () => {
  it('la sélection compte chaque id choisi et dit combien sont masqués', () => {
    expect(demandeSuppressionSelection(['a', 'b', 'c'], [{ id: 'a' }, { id: 'c' }])).toEqual({
      ids: ['a', 'b', 'c'],
      libelle: '3 élément(s) sélectionné(s), dont 1 masqué(s) par la recherche ou le filtre',
    });
  });

  it('sans fiche masquée, le libellé est celui de la barre', () => {
    expect(demandeSuppressionSelection(['a'], [{ id: 'a' }]).libelle).toBe('1 élément(s) sélectionné(s)');
  });

  it('la fiche ouverte se nomme par l’objet du module', () => {
    expect(demandeSuppressionFiche({ id: 7 }, 'Vente agricole')).toEqual({ ids: ['7'], libelle: 'cette fiche (Vente agricole)' });
  });
});
