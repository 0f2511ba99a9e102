import { afterEach, describe, expect, test, vi } from 'vitest';
import { installerNavigateur } from '../essais/navigateurEssai';
import { libelleAppareil, pageServieParMaitre, parametreInvite, surCheminRejoindre } from './page';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('libelleAppareil', () => {
  test.each([
    ['Mozilla/5.0 (Linux; ANDROID 14; Pixel)', 'Téléphone Android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (iPad; CPU OS 16_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Ordinateur Windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'Ordinateur Mac'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Appareil collaborateur'],
  ])('%s', (agent, libelle) => {
    installerNavigateur('http://h/', false, agent);
    expect(libelleAppareil()).toBe(libelle);
  });
});

describe('page facts', () => {
  test('read the marker, the invite parameter and the join path', () => {
    installerNavigateur('http://192.168.1.10:47820/rejoindre-equipe?invite=%20123456%20&x=1', true);
    expect([pageServieParMaitre(), parametreInvite(), surCheminRejoindre()]).toEqual([true, '123456', true]);
  });

  test('without a document, location or navigator the page is a plain one', () => {
    vi.stubGlobal('document', undefined);
    vi.stubGlobal('location', undefined);
    vi.stubGlobal('navigator', undefined);
    expect([pageServieParMaitre(), parametreInvite(), surCheminRejoindre(), libelleAppareil()]).toEqual([
      false,
      '',
      false,
      'Appareil collaborateur',
    ]);
  });
});
