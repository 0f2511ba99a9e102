import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { configApplication } from '../configuration/configApplication';
import { estHoteNatif } from '../hote/hote';
import { decouvrirMaitreWifi } from '../lan-controle/serveurWifi';
import { CLE_MODE_SECONDAIRE, CLE_RECONNEXION, lireUrlMaitre, memoriserUrlMaitre } from './etatCollaborateur';
import { confirmerAdresseMaitre, detecterModeDemarrage, localiserMaitre, urlApiWifi } from './localisation';
import { installerNavigateur, repondre, scripterFetch, type Navigateur } from '../essais/navigateurEssai';

vi.mock('../hote/hote', () => ({ estHoteNatif: vi.fn(() => false) }));
vi.mock('../lan-controle/serveurWifi', () => ({ decouvrirMaitreWifi: vi.fn(async () => ({ ok: false })) }));

const INFO = { mode_principal: true, app_nom: 'TALMOR', app_version: '2.2.0', structure_nom: 'Ferme Kaya', revision: 7 };
const PAGE_HTML = { statut: 200, corps: '<!doctype html>', type: 'text/html' };

let nav: Navigateur;
beforeEach(() => {
  nav = installerNavigateur();
  vi.mocked(estHoteNatif).mockReturnValue(false);
  vi.mocked(decouvrirMaitreWifi).mockResolvedValue({ ok: false });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('urlApiWifi', () => {
  test('a page served by the owner asks its own origin', () => {
    installerNavigateur('http://192.168.1.10:47820/', true);
    memoriserUrlMaitre('http://10.0.0.9:47820');
    expect(urlApiWifi('/api/wifi/info')).toBe('/api/wifi/info');
  });

  test('another page asks the saved base address, or its own origin without one', () => {
    expect(urlApiWifi('/api/wifi/salt?identifiant=a')).toBe('/api/wifi/salt?identifiant=a');
    memoriserUrlMaitre('http://10.0.0.9:47820/');
    expect(urlApiWifi('/api/wifi/salt?identifiant=a')).toBe('http://10.0.0.9:47820/api/wifi/salt?identifiant=a');
  });
});

describe('confirmerAdresseMaitre', () => {
  test('a local address whose info route answers as the owner is kept in canonical form', async () => {
    const appels = scripterFetch(repondre(200, INFO));
    expect(await confirmerAdresseMaitre('HTTP://192.168.43.1:47820/')).toBe('http://192.168.43.1:47820');
    expect(appels[0]).toMatchObject({ url: 'http://192.168.43.1:47820/api/wifi/info', cache: 'no-store' });
  });

  test('an address outside the local ranges is refused without any request', async () => {
    const appels = scripterFetch();
    expect(await confirmerAdresseMaitre('http://203.0.113.5:47820')).toBeNull();
    expect(appels).toEqual([]);
  });

  test.each([
    ['mode_principal false', repondre(200, { ...INFO, mode_principal: false })],
    ['an HTML page', PAGE_HTML],
    ['an error status', repondre(404, { mode_principal: true })],
    ['a network failure', 'reseau' as const],
  ])('an address whose info answer is %s is refused', async (_cas, etape) => {
    scripterFetch(etape);
    expect(await confirmerAdresseMaitre('http://10.0.0.3:47820')).toBeNull();
  });
});

describe('localiserMaitre', () => {
  test('a page served by the owner needs no request', async () => {
    installerNavigateur('http://192.168.1.10:47820/', true);
    const appels = scripterFetch();
    expect(await localiserMaitre()).toBe(true);
    expect(appels).toEqual([]);
  });

  test('a saved address that answers 2xx is enough', async () => {
    memoriserUrlMaitre('http://10.0.0.9:47820');
    const appels = scripterFetch(repondre(200, {}, 'text/plain'));
    expect(await localiserMaitre()).toBe(true);
    expect(appels.map((a) => [a.url, a.entetes.accept, a.cache])).toEqual([
      ['http://10.0.0.9:47820/api/wifi/info', 'application/json', 'no-store'],
    ]);
  });

  test('a silent saved address is given up after 900 ms and the page origin is tried', async () => {
    vi.useFakeTimers();
    memoriserUrlMaitre('http://10.0.0.9:47820');
    const appels = scripterFetch('silence', repondre(200, INFO));
    const trouve = localiserMaitre();
    await vi.advanceTimersByTimeAsync(899);
    expect(appels).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await trouve).toBe(true);
    expect(appels.map((a) => a.url)).toEqual(['http://10.0.0.9:47820/api/wifi/info', '/api/wifi/info']);
  });

  test('the page origin must answer JSON; then discovery runs with the package id and the code', async () => {
    scripterFetch(PAGE_HTML);
    expect(await localiserMaitre('123456')).toBe(false);
    expect(decouvrirMaitreWifi).toHaveBeenCalledWith(configApplication.identifiantPaquet, '123456');
  });

  test('a discovered address is remembered once it answers as the owner', async () => {
    vi.mocked(decouvrirMaitreWifi).mockResolvedValue({ ok: true, url_base: 'http://192.168.43.1:47820' });
    scripterFetch(repondre(404), repondre(200, INFO));
    expect(await localiserMaitre()).toBe(true);
    expect(lireUrlMaitre()).toBe('http://192.168.43.1:47820');
  });

  test.each([
    ['outside the local ranges', 'http://198.51.100.7:47820', []],
    ['that does not answer as the owner', 'http://192.168.43.1:47820', [PAGE_HTML]],
  ])('a discovered address %s is not remembered', async (_cas, url, confirmation) => {
    vi.mocked(decouvrirMaitreWifi).mockResolvedValue({ ok: true, url_base: url });
    scripterFetch('reseau', ...confirmation);
    expect(await localiserMaitre()).toBe(false);
    expect(lireUrlMaitre()).toBe('');
  });
});

describe('detecterModeDemarrage', () => {
  test('inside the desktop host with nothing saved and a plain address: owner, no request', async () => {
    vi.mocked(estHoteNatif).mockReturnValue(true);
    installerNavigateur('http://192.168.1.10:47820/', true);
    const appels = scripterFetch();
    expect(await detecterModeDemarrage()).toEqual({ estSecondaire: false });
    expect(appels).toEqual([]);
  });

  test('a page not served by the owner with nothing that names a collaborator: owner, no request', async () => {
    const appels = scripterFetch();
    expect(await detecterModeDemarrage()).toEqual({ estSecondaire: false });
    expect(appels).toEqual([]);
  });

  test('a served page whose owner confirms becomes a collaborator with the info fields', async () => {
    installerNavigateur('http://192.168.1.10:47820/', true);
    const appels = scripterFetch(repondre(200, INFO));
    expect(await detecterModeDemarrage()).toEqual({
      estSecondaire: true,
      app_nom: 'TALMOR',
      app_version: '2.2.0',
      structure_nom: 'Ferme Kaya',
      revision: 7,
      inviteParam: '',
    });
    expect(appels.map((a) => a.url)).toEqual(['/api/wifi/info']);
  });

  // Each row: page address, served, saved flag, info answer, expected estSecondaire.
  test.each([
    ['served, mode_principal false, nothing else', 'http://h/', true, false, repondre(200, { mode_principal: false }), false],
    ['served, mode_principal false, join path', 'http://h/rejoindre-equipe', true, false, repondre(200, {}), true],
    ['served, mode_principal false, flag saved', 'http://h/', true, true, repondre(200, {}), true],
    ['invite parameter, error status', 'http://h/?invite=123456', false, false, repondre(503), true],
    ['invite parameter, HTML answer, nothing saved', 'http://h/?invite=123456', false, false, PAGE_HTML, false],
    ['invite parameter, HTML answer, flag saved', 'http://h/?invite=123456', false, true, PAGE_HTML, true],
    ['join path, network failure', 'http://h/rejoindre-equipe', false, false, 'reseau' as const, true],
    ['flag saved, unreadable JSON', 'http://h/', false, true, repondre(200, '{', 'application/json'), true],
  ])('%s', async (_cas, adresse, servie, drapeau, info, attendu) => {
    const page = installerNavigateur(adresse, servie);
    if (drapeau) page.local.valeurs.set(CLE_MODE_SECONDAIRE, '1');
    // Not served: the page-origin probe of the owner's search comes first.
    scripterFetch(...(servie ? [] : ['reseau' as const]), info);
    const mode = await detecterModeDemarrage();
    expect(mode.estSecondaire).toBe(attendu);
    expect(mode.inviteParam).toBe(adresse.includes('invite=') ? '123456' : '');
  });

  test('the invitation code goes to discovery and the info request follows whatever it found', async () => {
    installerNavigateur('http://localhost:5173/rejoindre-equipe?invite=%20654321%20');
    const appels = scripterFetch('reseau', repondre(200, INFO));
    const mode = await detecterModeDemarrage();
    expect(decouvrirMaitreWifi).toHaveBeenCalledWith(configApplication.identifiantPaquet, '654321');
    expect(mode).toMatchObject({ estSecondaire: true, inviteParam: '654321' });
    expect(appels.map((a) => a.url)).toEqual(['/api/wifi/info', '/api/wifi/info']);
  });

  test('a reconnect record counts as saved; a record without secret does not', async () => {
    nav.local.valeurs.set(CLE_RECONNEXION, JSON.stringify({ identifiant: 'marie', reconnect_secret: 's' }));
    scripterFetch('reseau', repondre(500));
    expect((await detecterModeDemarrage()).estSecondaire).toBe(true);
    nav.local.valeurs.set(CLE_RECONNEXION, JSON.stringify({ identifiant: 'marie' }));
    expect(await detecterModeDemarrage()).toEqual({ estSecondaire: false });
  });

  test('a saved owner that went silent delays the start-up by seconds, not for ever', async () => {
    vi.useFakeTimers();
    const page = installerNavigateur('http://localhost:5173/');
    page.local.valeurs.set(CLE_MODE_SECONDAIRE, '1');
    memoriserUrlMaitre('http://192.168.43.1:47820');
    scripterFetch('silence', 'reseau', 'silence');
    let mode: unknown;
    void detecterModeDemarrage().then((m) => (mode = m));
    await vi.advanceTimersByTimeAsync(900 + 2999);
    expect(mode).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(mode).toEqual({ estSecondaire: true, inviteParam: '' });
  });

  test('unreadable storage reads as nothing saved and never raises', async () => {
    nav.local.lectureEnPanne = true;
    expect(await detecterModeDemarrage()).toEqual({ estSecondaire: false });
    vi.mocked(decouvrirMaitreWifi).mockRejectedValue(new Error('panne'));
    installerNavigateur('http://h/?invite=111111');
    scripterFetch('reseau');
    expect(await detecterModeDemarrage()).toEqual({ estSecondaire: true, inviteParam: '111111' });
  });
});
