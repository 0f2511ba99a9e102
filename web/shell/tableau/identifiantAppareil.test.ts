// @vitest-environment jsdom
import { beforeEach, expect, it, vi } from 'vitest';
import { CLE_IDENTIFIANT_APPAREIL, identifiantCourtAppareil } from './identifiantAppareil';

beforeEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

it('tiré une fois, puis toujours le même', () => {
  const premier = identifiantCourtAppareil();
  expect(premier).toMatch(/^TVX-[0-9A-F]{8}$/);
  expect(identifiantCourtAppareil()).toBe(premier);
  expect(localStorage.getItem(CLE_IDENTIFIANT_APPAREIL)).toBe(premier);
});

it('une valeur abîmée est remplacée', () => {
  localStorage.setItem(CLE_IDENTIFIANT_APPAREIL, 'n’importe quoi');
  expect(identifiantCourtAppareil()).toMatch(/^TVX-[0-9A-F]{8}$/);
});

it('sans stockage, aucun identifiant stable : null', () => {
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new Error('refusé');
  });
  expect(identifiantCourtAppareil()).toBeNull();
});
