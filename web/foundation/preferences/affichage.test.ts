// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import {
  affichageFormulaireParDefaut,
  appliquerAffichageFormulaire,
  appliquerTheme,
  estTelephone,
  lireAffichageFormulaire,
  lireTheme,
} from './affichage';

function viewport(largeur: number, hauteur: number, grossier = false) {
  Object.defineProperty(window, 'innerWidth', { value: largeur, configurable: true });
  Object.defineProperty(window, 'innerHeight', { value: hauteur, configurable: true });
  window.matchMedia = vi.fn((requete: string) => ({ matches: grossier && requete === '(pointer: coarse)' })) as never;
}

const grand = () => viewport(1280, 800);
const telephone = () => viewport(390, 800, true);
const stocke = (cle: string) => JSON.parse(localStorage.getItem(cle) ?? 'null');
const proprietes = () => [
  document.documentElement.style.getPropertyValue('--talmor-field-height'),
  document.documentElement.style.getPropertyValue('--talmor-label-gap'),
];

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('style');
  grand();
});
afterEach(() => vi.restoreAllMocks());

describe('estTelephone', () => {
  test.each([
    [639, 900, false, true],
    [640, 900, false, false],
    [800, 480, true, true],
    [800, 480, false, false],
    [920, 500, true, true],
    [921, 500, true, false],
    [800, 501, true, false],
  ])('%i × %i px, coarse pointer %s → %s', (largeur, hauteur, grossier, attendu) => {
    viewport(largeur, hauteur, grossier);
    expect(estTelephone()).toBe(attendu);
  });
});

describe('theme', () => {
  it('reads the device key before the account key', () => {
    localStorage.setItem('talmor-theme', 'sombre');
    localStorage.setItem('talmor-theme-c1', 'clair');
    expect(lireTheme('c1')).toBe('sombre');
  });

  test.each([
    ['bleu', 'sombre', 'sombre'],
    ['bleu', 'vert', 'clair'],
    [null, null, 'clair'],
  ])('device key %s, account key %s → %s', (appareil, compte, attendu) => {
    if (appareil) localStorage.setItem('talmor-theme', appareil);
    if (compte) localStorage.setItem('talmor-theme-c1', compte);
    expect(lireTheme('c1')).toBe(attendu);
  });

  it('applies the attribute and stores the device and account keys', () => {
    appliquerTheme('sombre', 'c1');
    expect(document.documentElement.getAttribute('data-theme')).toBe('sombre');
    expect(localStorage.getItem('talmor-theme')).toBe('sombre');
    expect(localStorage.getItem('talmor-theme-c1')).toBe('sombre');
  });

  it('reads "clair" when storage fails, and ignores a failed write', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('refusé');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('plein');
    });
    expect(lireTheme('c1')).toBe('clair');
    expect(() => appliquerTheme('sombre')).not.toThrow();
    expect(document.documentElement.getAttribute('data-theme')).toBe('sombre');
  });
});

describe('form display preferences', () => {
  it('gives each layout its defaults', () => {
    expect(affichageFormulaireParDefaut()).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    expect(lireAffichageFormulaire()).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    telephone();
    expect(affichageFormulaireParDefaut()).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(lireAffichageFormulaire()).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });

  test.each([
    [{ hauteurChampPx: 70, espacementLibellePx: 1 }, { hauteurChampPx: 56, espacementLibellePx: 2 }],
    [{ hauteurChampPx: 0, espacementLibellePx: 20 }, { hauteurChampPx: 44, espacementLibellePx: 16 }],
    [{ hauteurChampPx: 'haut', espacementLibellePx: null }, { hauteurChampPx: 44, espacementLibellePx: 8 }],
    [{ hauteurChampPx: '50' }, { hauteurChampPx: 50, espacementLibellePx: 8 }],
    [{ hauteurChampPx: 39.5, espacementLibellePx: -3 }, { hauteurChampPx: 40, espacementLibellePx: 2 }],
  ])('clamps stored %j to %j', (enregistre, attendu) => {
    localStorage.setItem('talmor-form-affichage', JSON.stringify(enregistre));
    expect(lireAffichageFormulaire()).toEqual(attendu);
  });

  it('gives the defaults for unreadable JSON or a storage failure', () => {
    localStorage.setItem('talmor-form-affichage', '{pas du json');
    expect(lireAffichageFormulaire()).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('refusé');
    });
    telephone();
    expect(lireAffichageFormulaire('c1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });

  it('reads the account key, and the device key when the account has none', () => {
    localStorage.setItem('talmor-form-affichage', JSON.stringify({ hauteurChampPx: 50, espacementLibellePx: 10 }));
    localStorage.setItem('talmor-form-affichage-c1', JSON.stringify({ hauteurChampPx: 52, espacementLibellePx: 12 }));
    expect(lireAffichageFormulaire('c1')).toEqual({ hauteurChampPx: 52, espacementLibellePx: 12 });
    expect(lireAffichageFormulaire('c2')).toEqual({ hauteurChampPx: 50, espacementLibellePx: 10 });
  });

  it('on a phone, rewrites wide-layout values the user never chose', () => {
    telephone();
    localStorage.setItem('talmor-form-affichage-android', JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8 }));
    expect(lireAffichageFormulaire('c1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    const reecrit = { hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 };
    expect(stocke('talmor-form-affichage-android')).toEqual(reecrit);
    expect(stocke('talmor-form-affichage-android-c1')).toEqual(reecrit);
  });

  it('on a phone, keeps 44 and 8 when the user chose them', () => {
    telephone();
    const choisi = { hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true, versionSchema: 2 };
    localStorage.setItem('talmor-form-affichage-android', JSON.stringify(choisi));
    expect(lireAffichageFormulaire()).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    expect(stocke('talmor-form-affichage-android')).toEqual(choisi);
  });

  it('applies clamped values to the page and stores them with keys in order', () => {
    appliquerAffichageFormulaire({ hauteurChampPx: 60, espacementLibellePx: 20 }, 'c1', true);
    expect(proprietes()).toEqual(['56px', '16px']);
    const texte = '{"hauteurChampPx":56,"espacementLibellePx":16,"personnaliseParUtilisateur":true,"versionSchema":2}';
    expect(localStorage.getItem('talmor-form-affichage')).toBe(texte);
    expect(localStorage.getItem('talmor-form-affichage-c1')).toBe(texte);
  });

  it('carries the stored personalised flag over when none is given', () => {
    appliquerAffichageFormulaire({ hauteurChampPx: 48, espacementLibellePx: 6 });
    expect(stocke('talmor-form-affichage').personnaliseParUtilisateur).toBe(false);
    localStorage.setItem('talmor-form-affichage-c1', JSON.stringify({ personnaliseParUtilisateur: true }));
    appliquerAffichageFormulaire({ hauteurChampPx: 48, espacementLibellePx: 6 }, 'c1');
    expect(stocke('talmor-form-affichage-c1').personnaliseParUtilisateur).toBe(true);
    expect(stocke('talmor-form-affichage').personnaliseParUtilisateur).toBe(true);
  });

  it('stores phone preferences under the phone family only', () => {
    telephone();
    appliquerAffichageFormulaire({ hauteurChampPx: 42, espacementLibellePx: 4 }, undefined, true);
    expect(stocke('talmor-form-affichage-android')).toMatchObject({ hauteurChampPx: 42, espacementLibellePx: 4 });
    expect(localStorage.getItem('talmor-form-affichage')).toBeNull();
  });
});
