// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { ajusterTitre, calculerAjustementTitre, type AjustementTitre } from './ajusterTitre';

// A text whose width is proportional to its size and grows with the spacing.
const mesureProportionnelle = (caracteres: number) => (a: AjustementTitre) => caracteres * (a.taillePx * 0.55 + a.espacementEm * a.taillePx);

describe('calculerAjustementTitre', () => {
  it('keeps the largest size when the text fits', () => {
    expect(calculerAjustementTitre(300, () => 200)).toEqual({ taillePx: 17, espacementEm: 0 });
  });

  it.each([0, 39.9, Number.NaN])('stops at once on a box of %s pixels', (largeur) => {
    let mesures = 0;
    const r = calculerAjustementTitre(largeur, () => {
      mesures += 1;
      return 10_000;
    });
    expect(r).toEqual({ taillePx: 17, espacementEm: 0 });
    expect(mesures).toBe(0);
  });

  it('lowers the size by 0.4 until the text fits', () => {
    // 20 characters: 17 px gives 187 px; 15.4 px gives 169.4 px.
    const r = calculerAjustementTitre(170, mesureProportionnelle(20));
    expect(r).toEqual({ taillePx: 15.4, espacementEm: 0 });
  });

  it('tightens the spacing below 11.2 px before going to the floor', () => {
    const r = calculerAjustementTitre(120, mesureProportionnelle(20));
    expect(r.taillePx).toBeLessThanOrEqual(11.2);
    expect(r.espacementEm).toBeLessThan(0);
    expect(r.espacementEm).toBeGreaterThanOrEqual(-0.04);
  });

  it('ends at the floor size and spacing when nothing fits', () => {
    const r = calculerAjustementTitre(50, () => 10_000, { minPx: 10 });
    expect(r).toEqual({ taillePx: 10, espacementEm: -0.04 });
  });

  it('makes at most 60 steps', () => {
    let mesures = 0;
    calculerAjustementTitre(50, () => {
      mesures += 1;
      return 10_000;
    }, { maxPx: 400, minPx: 1 });
    expect(mesures).toBe(60);
  });

  it('honours the given bounds', () => {
    const r = calculerAjustementTitre(50, () => 10_000, { minPx: 12, maxPx: 13, minLetterSpacingEm: -0.01 });
    expect(r).toEqual({ taillePx: 12, espacementEm: -0.01 });
  });
});

describe('ajusterTitre on an element', () => {
  // jsdom lays nothing out: the widths are given, the text's width following its size.
  function titre(visible: number, caracteres: number): HTMLElement {
    const element = document.createElement('h1');
    Object.defineProperty(element, 'clientWidth', { get: () => visible });
    Object.defineProperty(element, 'scrollWidth', {
      get: () => Math.ceil(caracteres * parseFloat(element.style.fontSize) * (0.55 + (parseFloat(element.style.letterSpacing) || 0))),
    });
    return element;
  }

  it('does nothing without an element', () => {
    expect(() => ajusterTitre(null)).not.toThrow();
  });

  it('sets the largest size and clears the spacing when the text fits', () => {
    const element = titre(400, 10);
    element.style.letterSpacing = '0.1em';
    ajusterTitre(element);
    expect(element.style.fontSize).toBe('17px');
    expect(element.style.letterSpacing).toBe('');
  });

  it('leaves the element at the size and spacing that fit', () => {
    const element = titre(170, 20);
    ajusterTitre(element);
    expect(element.style.fontSize).toBe('15.4px');
    expect(element.scrollWidth - element.clientWidth).toBeLessThanOrEqual(0.5);
  });
});
