// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { libelleOrientation, margesCelluleCss, margesCellulePdf, metriquesPourOrientation, orientationRecommandee } from './metriques';
import {
  CLE_ORIENTATIONS,
  enregistrerOrientation,
  lirePreferencesOrientation,
  orientationPourType,
  reinitialiserOrientations,
} from './preferencesOrientation';

const DEFAUTS = { fiche: 'portrait', liste: 'landscape', vierge: 'landscape', contrat: 'portrait', derniere: 'portrait' };

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('page metrics', () => {
  it.each([
    ['portrait', { orientation: 'portrait', largeurUtilePt: 539, margePt: 28, margeCssMm: 12, maxColonnes: 6, maxChampsVierge: 5, taillePolicePt: 9 }],
    ['landscape', { orientation: 'landscape', largeurUtilePt: 786, margePt: 28, margeCssMm: 10, maxColonnes: 9, maxChampsVierge: 8, taillePolicePt: 8.5 }],
    ['paysage', { orientation: 'portrait', largeurUtilePt: 539 }],
    [undefined, { orientation: 'portrait' }],
  ])('%s gives %j', (orientation, attendu) => {
    expect(metriquesPourOrientation(orientation)).toMatchObject(attendu);
  });

  it('hands out copies that a caller cannot spoil', () => {
    metriquesPourOrientation('portrait').largeurUtilePt = 1;
    expect(metriquesPourOrientation('portrait').largeurUtilePt).toBe(539);
  });

  it.each([
    ['fiche', 'portrait'],
    ['liste', 'landscape'],
    ['vierge', 'landscape'],
    ['contrat', 'portrait'],
  ])('the recommended orientation of %s is %s', (type, attendu) => {
    expect(orientationRecommandee(type)).toBe(attendu);
  });

  it.each([
    ['landscape', 'Paysage (A4 horizontal)'],
    ['portrait', 'Portrait (A4 vertical)'],
    ['autre', 'Portrait (A4 vertical)'],
  ])('%s is shown "%s"', (orientation, attendu) => {
    expect(libelleOrientation(orientation)).toBe(attendu);
  });

  it.each([
    ['compact', '6px 9px', { horizontal: 3.5, vertical: 3 }],
    ['normal', '10px 12px', { horizontal: 5, vertical: 4.8 }],
    ['confort', '14px 16px', { horizontal: 7.5, vertical: 7.2 }],
    ['large', '10px 12px', { horizontal: 5, vertical: 4.8 }],
    [undefined, '10px 12px', { horizontal: 5, vertical: 4.8 }],
  ])('density %s pads %s on the page and %j in the PDF', (densite, css, pdf) => {
    expect(margesCelluleCss(densite)).toBe(css);
    expect(margesCellulePdf(densite)).toEqual(pdf);
  });
});

describe('orientation preferences', () => {
  it('gives the defaults when nothing is stored', () => {
    expect(lirePreferencesOrientation()).toEqual(DEFAUTS);
  });

  it.each([
    ['a bad word and a missing key', { liste: 'portrait', fiche: 'paysage' }, { ...DEFAUTS, liste: 'portrait' }],
    ['not JSON', '{liste:', DEFAUTS],
    ['a list', [], DEFAUTS],
    ['null', null, DEFAUTS],
    ['a number', 3, DEFAUTS],
    ['upper case words', { fiche: 'LANDSCAPE', derniere: 'landscape' }, { ...DEFAUTS, derniere: 'landscape' }],
  ])('reads %s key by key', (_nom, stocke, attendu) => {
    localStorage.setItem(CLE_ORIENTATIONS, typeof stocke === 'string' ? stocke : JSON.stringify(stocke));
    expect(lirePreferencesOrientation()).toEqual(attendu);
  });

  it('stores a choice with the last one, keys in their order', () => {
    const apres = enregistrerOrientation('vierge', 'portrait');
    expect(apres).toEqual({ ...DEFAUTS, vierge: 'portrait', derniere: 'portrait' });
    expect(orientationPourType('vierge')).toBe('portrait');
    enregistrerOrientation('fiche', 'landscape');
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBe(
      '{"fiche":"landscape","liste":"landscape","vierge":"portrait","contrat":"portrait","derniere":"landscape"}',
    );
  });

  it('goes back to the recommended orientations', () => {
    enregistrerOrientation('liste', 'portrait');
    enregistrerOrientation('fiche', 'landscape');
    expect(reinitialiserOrientations()).toEqual(DEFAUTS);
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBeNull();
    expect(orientationPourType('liste')).toBe('landscape');
    expect(orientationPourType('fiche')).toBe('portrait');
  });

  it('survives storage that refuses to read or write', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('refusé');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('plein');
    });
    expect(lirePreferencesOrientation()).toEqual(DEFAUTS);
    expect(enregistrerOrientation('liste', 'portrait')).toEqual({ ...DEFAUTS, liste: 'portrait' });
  });
});
