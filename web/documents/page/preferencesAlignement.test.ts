// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import type { AlignementCellule } from '../modele/types';
import {
  alignementParDefaut,
  alignerCellule,
  alignerColonne,
  changerDensite,
  CLE_ALIGNEMENTS,
  cleCellule,
  compterPersonnalisations,
  enregistrerPreferencesAlignement,
  LIGNE_ENTETE,
  lirePreferencesAlignement,
  normaliserPreferencesAlignement,
  preferencesAlignementParDefaut,
  reinitialiserAlignement,
  resoudreAlignement,
} from './preferencesAlignement';

beforeEach(() => localStorage.clear());

const stocker = (valeur: unknown) =>
  localStorage.setItem(CLE_ALIGNEMENTS, typeof valeur === 'string' ? valeur : JSON.stringify(valeur));

describe('alignementParDefaut', () => {
  it.each([
    ['montant_attendu', 'montant', 'right'],
    ['poids', 'decimal', 'right'],
    ['nb_manoeuvres', 'ENTIER', 'right'],
    ['reste_a_payer', 'calcule', 'right'],
    ['indice', 'calcule', 'left'],
    ['prix_vente', 'texte', 'right'],
    ['versement_client', 'select', 'right'],
    ['date_plantation', 'date', 'center'],
    ['statut', 'statut', 'center'],
    ['code_parcelle', 'texte', 'center'],
    [' NUM_chantier', 'texte', 'center'],
    ['id', 'texte', 'center'],
    ['id_lot', 'texte', 'left'],
    ['identite', 'texte', 'left'],
    ['etat_stock', 'select', 'center'],
    ['observations', 'textarea', 'left'],
    ['nom_parcelle', '', 'left'],
  ])('%s (%s) is %s', (cle, type, attendu) => {
    expect(alignementParDefaut(cle, type)).toBe(attendu);
  });
});

describe('normaliserPreferencesAlignement', () => {
  it.each([
    ['not an object', 'texte', preferencesAlignementParDefaut()],
    ['a list', [1], preferencesAlignementParDefaut()],
    ['a bad density', { densiteGlobale: 'large' }, preferencesAlignementParDefaut()],
    [
      'bad overrides',
      {
        densiteGlobale: 'confort',
        colonnes: { a: { h: 'justify', pad: 'large' }, b: 'right', c: { h: 'justify', v: 'top' } },
        cellules: { 'r::a': { pad: 'compact', extra: 1 } },
        autre: true,
      },
      { densiteGlobale: 'confort', colonnes: { c: { v: 'top' } }, cellules: { 'r::a': { pad: 'compact' } } },
    ],
    ['overrides that are not objects', { colonnes: [], cellules: 'x' }, preferencesAlignementParDefaut()],
  ])('%s', (_nom, valeur, attendu) => {
    expect(normaliserPreferencesAlignement(valeur)).toEqual(attendu);
  });
});

describe('stored table layouts', () => {
  it.each([
    ['nothing stored', null],
    ['invalid JSON', '{"module1":'],
    ['a list', '[]'],
    ['a text', '"module1"'],
  ])('read as the defaults with %s', (_nom, texte) => {
    if (texte !== null) stocker(texte);
    expect(lirePreferencesAlignement('module1')).toEqual(preferencesAlignementParDefaut());
  });

  it('normalises what it stores and writes keys in their order', () => {
    const enregistre = enregistrerPreferencesAlignement('module2', {
      cellules: { [cleCellule('r1', 'prix')]: { pad: 'confort', v: 'bottom', h: 'left' } },
      colonnes: { prix: { v: 'top', h: 'nowhere' } },
      densiteGlobale: 'compact',
    });
    expect(enregistre).toEqual({ densiteGlobale: 'compact', colonnes: { prix: { v: 'top' } }, cellules: { 'r1::prix': { h: 'left', v: 'bottom', pad: 'confort' } } });
    expect(localStorage.getItem(CLE_ALIGNEMENTS)).toBe(
      '{"module2":{"densiteGlobale":"compact","colonnes":{"prix":{"v":"top"}},"cellules":{"r1::prix":{"h":"left","v":"bottom","pad":"confort"}}}}',
    );
    expect(lirePreferencesAlignement('module2')).toEqual(enregistre);
  });

  it('resets one module and leaves the others', () => {
    enregistrerPreferencesAlignement('module1', { densiteGlobale: 'confort', colonnes: { a: { h: 'right' } } });
    enregistrerPreferencesAlignement('module3', { densiteGlobale: 'compact' });
    expect(reinitialiserAlignement('module1')).toEqual(preferencesAlignementParDefaut());
    const tout = JSON.parse(localStorage.getItem(CLE_ALIGNEMENTS) ?? '{}');
    expect(tout.module1).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
    expect(tout.module3.densiteGlobale).toBe('compact');
  });

  it('drops a stored bad entry of another module when reading', () => {
    stocker({ module1: 'cassé', module2: { densiteGlobale: 'large', cellules: { x: { h: 'justify', pad: 'large' } } } });
    expect(lirePreferencesAlignement('module1')).toEqual(preferencesAlignementParDefaut());
    expect(lirePreferencesAlignement('module2')).toEqual(preferencesAlignementParDefaut());
  });
});

describe('editing and resolving a layout', () => {
  it('merges partials into cell and column overrides without storing', () => {
    let p = preferencesAlignementParDefaut();
    p = alignerCellule(p, 'r1', 'prix', { h: 'left' });
    p = alignerCellule(p, 'r1', 'prix', { v: 'top' });
    p = alignerColonne(p, 'prix', { pad: 'compact' });
    p = changerDensite(p, 'confort');
    expect(p).toEqual({ densiteGlobale: 'confort', colonnes: { prix: { pad: 'compact' } }, cellules: { 'r1::prix': { h: 'left', v: 'top' } } });
    expect(localStorage.getItem(CLE_ALIGNEMENTS)).toBeNull();
    expect(alignerCellule(p, 'r1', 'prix', { h: undefined, v: undefined }).cellules).toEqual({});
  });

  it.each([
    ['montant_attendu', 'montant', {}, { h: 'right', v: 'middle', pad: 'compact' }],
    ['date_plantation', 'date', {}, { h: 'center', v: 'middle', pad: 'compact' }],
    ['code_parcelle', 'texte', {}, { h: 'center', v: 'middle', pad: 'compact' }],
    ['observations', 'textarea', {}, { h: 'left', v: 'middle', pad: 'compact' }],
    ['reste_a_payer', 'calcule', {}, { h: 'right', v: 'middle', pad: 'compact' }],
    ['montant_attendu', 'montant', { cellule: { v: 'top' } }, { h: 'right', v: 'top', pad: 'compact' }],
    [
      'prix',
      'montant',
      { cellule: { h: 'center' }, colonne: { h: 'left', v: 'bottom', pad: 'confort' } },
      { h: 'center', v: 'bottom', pad: 'confort' },
    ],
  ] as Array<[string, string, { cellule?: AlignementCellule; colonne?: AlignementCellule }, AlignementCellule]>)(
    '%s (%s) with %j resolves to %j',
    (cle, type, surcharges, attendu) => {
    const p = { ...preferencesAlignementParDefaut(), densiteGlobale: 'compact' as const };
    if (surcharges.cellule) p.cellules[cleCellule('r1', cle)] = surcharges.cellule;
    if (surcharges.colonne) p.colonnes[cle] = surcharges.colonne;
    expect(resoudreAlignement(p, 'r1', cle, type)).toEqual(attendu);
    },
  );

  it('resolves the heading row through its own row id', () => {
    const p = alignerCellule(preferencesAlignementParDefaut(), LIGNE_ENTETE, 'prix', { h: 'left' });
    expect(resoudreAlignement(p, LIGNE_ENTETE, 'prix', 'montant').h).toBe('left');
    expect(resoudreAlignement(p, 'r1', 'prix', 'montant').h).toBe('right');
  });

  it('counts cell and column overrides and a density other than normal', () => {
    let p = alignerCellule(preferencesAlignementParDefaut(), 'a', 'x', { h: 'left' });
    p = alignerCellule(p, 'b', 'x', { v: 'top' });
    p = alignerColonne(p, 'x', { pad: 'compact' });
    expect(compterPersonnalisations(p)).toBe(3);
    expect(compterPersonnalisations(changerDensite(p, 'confort'))).toBe(4);
    expect(compterPersonnalisations(preferencesAlignementParDefaut())).toBe(0);
  });
});
