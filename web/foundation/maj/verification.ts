// Asking the publisher whether a newer certified version exists. The host
// fetches the manifest where it can; the page asks by itself otherwise.
import { configApplication, hoteSiteEditeur } from '../configuration/configApplication';
import { ecrireStockage } from '../preferences/stockageWeb';
import { estHoteNatif, hoteBureau, texteErreur } from '../hote/hote';
import { texteDe, verifierManifeste, type ManifesteMiseAJour } from './manifeste';
import { comparerVersions } from './versions';

export interface ResultatVerificationMaj {
  ok: boolean;
  miseAJourDisponible: boolean;
  versionActuelle: string;
  derniereVersion: string;
  manifeste?: ManifesteMiseAJour;
  message: string;
}

export interface ReponseManifesteHttp {
  status: number;
  body: string;
  error: string;
}

export const CLE_DERNIERE_VERIFICATION = 'talmor-last-update-check-ms';
export const DELAI_REQUETE_MANIFESTE_MS = 12_000;

const ROUTE = '/talmor/v2/update/manifest';
export const urlsManifesteMaj: readonly string[] = [
  `https://${hoteSiteEditeur}/wp-json${ROUTE}`,
  `https://${hoteSiteEditeur}/index.php?rest_route=${ROUTE}`,
];

const MESSAGE_HORS_LIGNE =
  'Connexion Internet indisponible pour le moment. Vous pouvez continuer à travailler normalement sans Internet et réessayer plus tard.';

export function plateforme(): 'windows' | 'web' {
  return estHoteNatif() ? 'windows' : 'web';
}

/** "com.talmor.terres_vives" gives "terres-vives". */
export function slugApplication(identifiantPaquet: string = configApplication.identifiantPaquet): string {
  return identifiantPaquet.replace(/^com\.talmor\./i, '').replace(/[^A-Za-z0-9]+/g, '-').toLowerCase();
}

/** The host's fetch of the manifest; null in a page without the host. */
export async function lireManifesteParHote(url: string): Promise<ReponseManifesteHttp | null> {
  const hote = hoteBureau();
  if (!hote) return null;
  try {
    const reponse: unknown = JSON.parse(String(await hote.invoke('verifier_manifeste_maj_http', { url })));
    const champs = (typeof reponse === 'object' && reponse !== null ? reponse : {}) as Record<string, unknown>;
    const status = Number(champs.status ?? 0);
    return { status: Number.isFinite(status) ? status : 0, body: texteDe(champs.body), error: texteDe(champs.error) };
  } catch (erreur) {
    return { status: 0, body: '', error: texteErreur(erreur) };
  }
}

async function requetePage(url: string): Promise<{ status: number; body: string } | null> {
  const abandon = new AbortController();
  const minuterie = setTimeout(() => abandon.abort(), DELAI_REQUETE_MANIFESTE_MS);
  try {
    const reponse = await fetch(url, { method: 'GET', headers: { Accept: 'application/json' }, signal: abandon.signal });
    return { status: reponse.status, body: await reponse.text() };
  } catch {
    return null;
  } finally {
    clearTimeout(minuterie);
  }
}

async function lireManifeste(url: string): Promise<ManifesteMiseAJour | null> {
  const parHote = await lireManifesteParHote(url);
  const reponse = parHote && parHote.status > 0 ? parHote : await requetePage(url);
  if (!reponse || reponse.status < 200 || reponse.status > 299 || reponse.body.trim() === '') return null;
  try {
    const manifeste: unknown = JSON.parse(reponse.body);
    return typeof manifeste === 'object' && manifeste !== null ? (manifeste as ManifesteMiseAJour) : {};
  } catch {
    return null;
  }
}

/** Never raises: every failure ends in a result with a French sentence. */
export async function verifierMiseAJour(
  cles: readonly string[] = configApplication.clesPubliquesBase64Url,
): Promise<ResultatVerificationMaj> {
  const versionActuelle = configApplication.version;
  const requete =
    `app=${encodeURIComponent(slugApplication())}` +
    `&current=${encodeURIComponent(versionActuelle)}` +
    `&platform=${encodeURIComponent(plateforme())}`;
  const sansNouveaute = (message: string, ok: boolean): ResultatVerificationMaj => ({
    ok,
    miseAJourDisponible: false,
    versionActuelle,
    derniereVersion: versionActuelle,
    message,
  });

  for (const adresse of urlsManifesteMaj) {
    const manifeste = await lireManifeste(`${adresse}${adresse.includes('?') ? '&' : '?'}${requete}`);
    if (!manifeste) continue;
    ecrireStockage(CLE_DERNIERE_VERIFICATION, String(Date.now()));

    const derniereVersion = texteDe(manifeste.latest_version);
    if (manifeste.ok !== true || derniereVersion === '') {
      const message = texteDe(manifeste.message) || `Vous utilisez déjà la dernière version certifiée (${versionActuelle}).`;
      return sansNouveaute(message, true);
    }
    if (comparerVersions(derniereVersion, versionActuelle) <= 0) {
      return {
        ok: true,
        miseAJourDisponible: false,
        versionActuelle,
        derniereVersion,
        manifeste,
        message: `Votre application est à jour (version ${versionActuelle}). Vos données restent 100 % hors ligne.`,
      };
    }
    const verification = verifierManifeste(manifeste, cles);
    if (!verification.valide) return sansNouveaute(verification.raison, false);
    return {
      ok: true,
      miseAJourDisponible: true,
      versionActuelle,
      derniereVersion,
      manifeste,
      message: `Nouvelle version ${derniereVersion} disponible et vérifiée. Vos fiches, vos comptes et vos réglages seront conservés intégralement.`,
    };
  }
  return sansNouveaute(MESSAGE_HORS_LIGNE, false);
}
