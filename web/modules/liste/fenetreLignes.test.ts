import { describe, expect, it } from 'vitest';
import { MARGE_LIGNES, plageVisible, SEUIL_FENETRE } from './fenetreLignes';

describe('lignes dessinées', () => {
  it('une liste courte est dessinée entière', () => {
    expect(plageVisible(SEUIL_FENETRE, 300, 5000, 800, 40)).toEqual({ debut: 0, fin: SEUIL_FENETRE });
  });

  it('en haut de page : du début jusqu’au bas de la vue et sa marge', () => {
    // Body at 300 px, view 800 px, rows of 40 px: rows 0 to 13 are in view.
    expect(plageVisible(5000, 300, 0, 800, 40)).toEqual({ debut: 0, fin: 13 + MARGE_LIGNES });
  });

  it('au milieu : la vue et une marge de chaque côté', () => {
    expect(plageVisible(5000, 300, 300 + 40 * 1000, 800, 40)).toEqual({ debut: 1000 - MARGE_LIGNES, fin: 1020 + MARGE_LIGNES });
  });

  it('en bas : jamais au-delà de la dernière ligne, jamais une plage à l’envers', () => {
    expect(plageVisible(5000, 300, 10_000_000, 800, 40)).toEqual({ debut: 5000, fin: 5000 });
    expect(plageVisible(5000, 300, 300 + 40 * 4990, 800, 40)).toEqual({ debut: 4990 - MARGE_LIGNES, fin: 5000 });
  });

  it('une hauteur de ligne nulle ne divise pas par zéro', () => {
    expect(plageVisible(5000, 0, 0, 800, 0).fin).toBeLessThanOrEqual(5000);
  });
});
