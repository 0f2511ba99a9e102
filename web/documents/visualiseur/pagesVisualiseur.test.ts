import { describe, expect, it } from 'vitest';
import { ajusterZoom, bornesPage, decouperPages, pageAffichee, zoomPas } from './pagesVisualiseur';

describe('pages du visualiseur', () => {
  it.each([
    [40, 'portrait', false, 3, [[0, 18], [18, 36], [36, 40]]],
    [40, 'landscape', false, 4, [[0, 12], [12, 24], [24, 36], [36, 40]]],
    [18, 'portrait', false, 1, [[0, 18]]],
    [0, 'portrait', false, 1, [[0, 0]]],
    [60, 'portrait', true, 1, [[0, 60]]],
  ] as const)('%i lignes en %s (une page forcée : %s) : %i pages', (n, orientation, unePage, pages, bornes) => {
    const d = decouperPages(n, orientation, unePage);
    expect(d.nombrePages).toBe(pages);
    expect(bornes.map((_, p) => bornesPage(p, d, n))).toEqual(bornes);
  });

  it('la page affichée reste dans les pages existantes', () => {
    expect(pageAffichee(5, 3)).toBe(2);
    expect(pageAffichee(-1, 3)).toBe(0);
  });
});

describe('zoom', () => {
  it.each([
    [0.62, 1, 0.74],
    [0.25, -1, 0.2],
    [1.95, 1, 2],
  ] as const)('depuis %f, un pas %i donne %f', (depart, sens, attendu) => {
    expect(zoomPas(depart, sens)).toBe(attendu);
  });

  it('« Largeur » dans une scène plus large que la feuille reste à 100 %', () => {
    expect(ajusterZoom('width', 0.5, { largeur: 2000, hauteur: 1500 }, 'portrait', 0)).toEqual({
      zoom: 1,
      cadre: { largeur: 794, hauteur: 1123 },
    });
  });

  it('« Page » tient compte de la hauteur, contenu plus haut que la feuille compris', () => {
    const r = ajusterZoom('page', 1, { largeur: 1000, hauteur: 580 }, 'portrait', 1400);
    expect(r.zoom).toBe(0.4);
    expect(r.cadre).toEqual({ largeur: Math.ceil(794 * 0.4), hauteur: 560 });
  });

  it('une scène minuscule compte au moins 240 pixels ; le mode manuel garde son zoom', () => {
    expect(ajusterZoom('width', 1, { largeur: 50, hauteur: 50 }, 'landscape', 0).zoom).toBe(0.2137);
    expect(ajusterZoom('manual', 1.5, { largeur: 50, hauteur: 50 }, 'portrait', 0).zoom).toBe(1.5);
  });

  it('un écart de moins de 0,004 ne change pas le zoom ajusté', () => {
    expect(ajusterZoom('width', 0.5, { largeur: 417, hauteur: 900 }, 'portrait', 0).zoom).toBe(0.5);
  });
});
