// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleBrouillon, ecrireBrouillon, lireBrouillon, retirerBrouillon } from './brouillon';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('drafts', () => {
  it('are kept per module and mode', () => {
    expect(cleBrouillon('module5', false)).toBe('talmor-draft-module5-op');
    expect(cleBrouillon('module5', true)).toBe('talmor-draft-module5-form');
  });

  it('read back what was written, and nothing once removed', () => {
    expect(ecrireBrouillon('talmor-draft-module1-op', { nom: 'Bas-fond', surface: 4 })).toBe(true);
    expect(lireBrouillon('talmor-draft-module1-op')).toEqual({ nom: 'Bas-fond', surface: 4 });
    retirerBrouillon('talmor-draft-module1-op');
    expect(lireBrouillon('talmor-draft-module1-op')).toEqual({});
  });

  it.each(['{pas du json', '[1,2]', 'null', '"texte"', '42'])('read %s as an empty draft', (texte) => {
    localStorage.setItem('k', texte);
    expect(lireBrouillon('k')).toEqual({});
  });

  it('say when storage refuses a write, without throwing', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('plein', 'QuotaExceededError');
    });
    expect(ecrireBrouillon('k', { a: 1 })).toBe(false);
  });
});
