// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appliquerClasseTelephone, detecterMiseEnPageTelephone } from './miseEnPage';

function fenetre(largeur: number, hauteur: number, grossier: boolean) {
  vi.stubGlobal('innerWidth', largeur);
  vi.stubGlobal('innerHeight', hauteur);
  vi.stubGlobal('matchMedia', (requete: string) => ({ matches: grossier && requete === '(pointer: coarse)' }));
}

afterEach(() => vi.unstubAllGlobals());

describe('mise en page téléphone', () => {
  it.each([
    [639, 900, false, true],
    [640, 900, false, false],
    [850, 400, true, true],
    [850, 400, false, false],
    [921, 400, true, false],
    [850, 501, true, false],
    [1366, 768, false, false],
  ])('%i × %i, pointeur grossier %s : téléphone %s', (largeur, hauteur, grossier, attendu) => {
    fenetre(largeur, hauteur, grossier);
    expect(detecterMiseEnPageTelephone()).toBe(attendu);
  });

  it('une fenêtre dont la taille se lit zéro compte 1024 × 800', () => {
    fenetre(0, 0, true);
    Object.defineProperty(document.documentElement, 'clientWidth', { value: 0, configurable: true });
    expect(detecterMiseEnPageTelephone()).toBe(false);
  });

  it('la classe de l’élément racine suit le test', () => {
    fenetre(390, 844, true);
    expect(appliquerClasseTelephone()).toBe(true);
    expect(document.documentElement.classList.contains('talmor-apk-phone')).toBe(true);
    fenetre(1366, 768, false);
    expect(appliquerClasseTelephone()).toBe(false);
    expect(document.documentElement.classList.contains('talmor-apk-phone')).toBe(false);
  });
});
