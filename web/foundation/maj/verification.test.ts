import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { RAISONS_MANIFESTE, type ManifesteMiseAJour } from './manifeste';
import { manifesteSigne, paireCles, stockageMemoire } from '../essais/manifestesSignes';
import {
  CLE_DERNIERE_VERIFICATION,
  lireManifesteParHote,
  plateforme,
  slugApplication,
  urlsManifesteMaj,
  verifierMiseAJour,
} from './verification';

const cle = paireCles(3);
const CLES = [cle.publique];
const MAINTENANT = Date.UTC(2026, 11, 14, 9, 0, 0);
const HORS_LIGNE =
  'Connexion Internet indisponible pour le moment. Vous pouvez continuer à travailler normalement sans Internet et réessayer plus tard.';
const URL_1 = 'https://talmor.example/wp-json/talmor/v2/update/manifest?app=terres-vives&current=2.2.0&platform=';
const URL_2 = 'https://talmor.example/index.php?rest_route=/talmor/v2/update/manifest&app=terres-vives&current=2.2.0&platform=';

type Reponse = { status: number; body: string; error?: string } | Error;

/** A host whose manifest fetch answers, address by address, from a list. */
function hoteAvec(...reponses: Reponse[]) {
  const invoke = vi.fn(async (_commande: string, _args?: Record<string, unknown>) => {
    const reponse = reponses.shift();
    if (!reponse) throw new Error('appel en trop');
    if (reponse instanceof Error) throw reponse.message;
    return JSON.stringify({ body: reponse.body, error: reponse.error ?? '', status: reponse.status });
  });
  vi.stubGlobal('__TALMOR__', { invoke });
  return invoke;
}

function pageAvec(...reponses: Reponse[]) {
  const fetchMock = vi.fn(async (_url: string, _init?: RequestInit) => {
    const reponse = reponses.shift();
    if (!reponse) throw new Error('appel en trop');
    if (reponse instanceof Error) throw reponse;
    return new Response(reponse.body, { status: reponse.status });
  });
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

const json = (manifeste: ManifesteMiseAJour) => ({ status: 200, body: JSON.stringify(manifeste) });
const nouvelle = manifesteSigne(cle);

beforeEach(() => {
  stockageMemoire();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(MAINTENANT);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('verifierMiseAJour: where the manifest comes from', () => {
  it("asks the second address when the host answers 404, without the page's own request", async () => {
    const invoke = hoteAvec({ status: 404, body: 'introuvable' }, json(nouvelle));
    const fetchMock = pageAvec();
    const resultat = await verifierMiseAJour(CLES);
    expect(invoke.mock.calls.map((appel) => appel[1])).toEqual([{ url: `${URL_1}windows` }, { url: `${URL_2}windows` }]);
    expect(invoke.mock.calls[0][0]).toBe('verifier_manifeste_maj_http');
    expect(fetchMock).not.toHaveBeenCalled();
    expect(resultat).toEqual({
      ok: true,
      miseAJourDisponible: true,
      versionActuelle: '2.2.0',
      derniereVersion: '2.3.0',
      manifeste: nouvelle,
      message: 'Nouvelle version 2.3.0 disponible et vérifiée. Vos fiches, vos comptes et vos réglages seront conservés intégralement.',
    });
  });

  test.each([
    ['fails with status 0', { status: 0, body: '', error: 'curl.exe: introuvable' }],
    ['refuses the address', new Error('Destination manifeste non autorisée (NRM-33).')],
  ])("sends the page's own request to the same address when the host %s", async (_cas, reponseHote) => {
    hoteAvec(reponseHote);
    const fetchMock = pageAvec(json(nouvelle));
    expect((await verifierMiseAJour(CLES)).miseAJourDisponible).toBe(true);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe(`${URL_1}windows`);
    expect(init?.method).toBe('GET');
    expect(init?.headers).toEqual({ Accept: 'application/json' });
  });

  test.each([
    ['an empty body', { status: 200, body: '  \n' }],
    ['a body that is not JSON', { status: 200, body: '<html>maintenance</html>' }],
    ['an error status', { status: 503, body: '{"ok":true}' }],
    ['a network failure', new TypeError('Failed to fetch')],
  ])('goes on to the second address after %s, without storing the check time', async (_cas, premiere) => {
    const fetchMock = pageAvec(premiere, premiere);
    expect(await verifierMiseAJour(CLES)).toEqual({
      ok: false,
      miseAJourDisponible: false,
      versionActuelle: '2.2.0',
      derniereVersion: '2.2.0',
      message: HORS_LIGNE,
    });
    expect(fetchMock.mock.calls.map((appel) => appel[0])).toEqual([`${URL_1}web`, `${URL_2}web`]);
    expect(localStorage.getItem(CLE_DERNIERE_VERIFICATION)).toBeNull();
  });

  it("aborts the page's own request after 12 s", async () => {
    vi.useRealTimers();
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    const fetchMock = vi.fn(
      (_url: string, init?: RequestInit) =>
        new Promise<Response>((_resolve, reject) => init?.signal?.addEventListener('abort', () => reject(new Error('abandon')))),
    );
    vi.stubGlobal('fetch', fetchMock);
    const enCours = verifierMiseAJour(CLES);
    await vi.advanceTimersByTimeAsync(0);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(11_999);
    const signal = fetchMock.mock.calls[0][1]?.signal;
    expect(signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(signal?.aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(12_000);
    expect((await enCours).message).toBe(HORS_LIGNE);
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });
});

describe('verifierMiseAJour: judging the manifest', () => {
  it("shows the manifest's message when it offers nothing, and stores the check time", async () => {
    pageAvec(json({ ok: false, message: 'Aucune version pour cette plateforme.' }));
    expect(await verifierMiseAJour(CLES)).toEqual({
      ok: true,
      miseAJourDisponible: false,
      versionActuelle: '2.2.0',
      derniereVersion: '2.2.0',
      message: 'Aucune version pour cette plateforme.',
    });
    expect(localStorage.getItem(CLE_DERNIERE_VERIFICATION)).toBe(String(MAINTENANT));
  });

  test.each([
    [{ ok: false }],
    [{ ok: true, latest_version: '' }],
    [null],
  ])('says the version is the latest certified one for %j', async (manifeste) => {
    pageAvec({ status: 200, body: JSON.stringify(manifeste) });
    expect((await verifierMiseAJour(CLES)).message).toBe('Vous utilisez déjà la dernière version certifiée (2.2.0).');
  });

  test.each(['2.2.0', '2.1.9', 'v2.2.0.7'])('finds %s up to date without checking the unsigned manifest', async (version) => {
    const manifeste = { ok: true, latest_version: version };
    pageAvec(json(manifeste));
    expect(await verifierMiseAJour(CLES)).toEqual({
      ok: true,
      miseAJourDisponible: false,
      versionActuelle: '2.2.0',
      derniereVersion: version,
      manifeste,
      message: 'Votre application est à jour (version 2.2.0). Vos données restent 100 % hors ligne.',
    });
  });

  it('refuses a newer version whose signature does not verify, and still stores the check time', async () => {
    pageAvec(json(manifesteSigne(paireCles(8))));
    expect(await verifierMiseAJour(CLES)).toEqual({
      ok: false,
      miseAJourDisponible: false,
      versionActuelle: '2.2.0',
      derniereVersion: '2.2.0',
      message: RAISONS_MANIFESTE.signatureRefusee,
    });
    expect(localStorage.getItem(CLE_DERNIERE_VERIFICATION)).toBe(String(MAINTENANT));
  });

  it("does not try the second address once the first gave a manifest", async () => {
    const fetchMock = pageAvec(json({ ...nouvelle, statut_certification: 'EN_COURS' }));
    expect((await verifierMiseAJour(CLES)).message).toBe(RAISONS_MANIFESTE.nonCertifie);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });
});

describe('lireManifesteParHote', () => {
  it('is null without a host', async () => {
    expect(await lireManifesteParHote(urlsManifesteMaj[0])).toBeNull();
  });

  it("reads the host's answer field by field", async () => {
    vi.stubGlobal('__TALMOR__', { invoke: async () => '{"body":5,"status":"201"}' });
    expect(await lireManifesteParHote('u')).toEqual({ status: 201, body: '', error: '' });
    vi.stubGlobal('__TALMOR__', { invoke: async () => 'illisible' });
    expect((await lireManifesteParHote('u'))?.status).toBe(0);
  });
});

describe('identity of the query', () => {
  test.each([
    ['com.talmor.terres_vives', 'terres-vives'],
    ['COM.TALMOR.Terres__Vives.Pro', 'terres-vives-pro'],
    ['org.autre.app', 'org-autre-app'],
  ])('%s has the slug %s', (identifiant, slug) => {
    expect(slugApplication(identifiant)).toBe(slug);
  });

  it('names the platform after the presence of the host', () => {
    expect(plateforme()).toBe('web');
    vi.stubGlobal('__TALMOR__', { invoke: async () => null });
    expect(plateforme()).toBe('windows');
  });
});
