// Finding the owner's computer and deciding at start-up whether this page is
// the owner's computer or a collaborator. Nothing here raises.
import { configApplication } from '../configuration/configApplication';
import { estHoteNatif } from '../hote/hote';
import { decouvrirMaitreWifi } from '../lan-controle/serveurWifi';
import { echanger, estJson, reussi, type EchangeHttp } from './echangeHttp';
import { collaborateurEnregistre, lireUrlMaitre, memoriserUrlMaitre } from './etatCollaborateur';
import { adresseMaitreAdmise } from './invitation';
import { pageServieParMaitre, parametreInvite, surCheminRejoindre } from './page';
import type { ModeDemarrage } from './types';

export const CHEMIN_INFO = '/api/wifi/info';
/** The saved owner's address gets a short first try; the page's own origin comes next. */
export const DELAI_PREMIERE_SONDE_MS = 900;
/** Any other info read: confirming an address, and the start-up decision, which the page waits for. */
export const DELAI_INFO_MS = 3000;

const LECTURE_INFO: RequestInit = { method: 'GET', headers: { Accept: 'application/json' }, cache: 'no-store' };

/** The request's address: the page's own origin when the owner served it, else the saved base. */
export function urlApiWifi(chemin: string): string {
  return pageServieParMaitre() ? chemin : lireUrlMaitre() + chemin;
}

function repondCommeMaitre(echange: EchangeHttp): boolean {
  return reussi(echange) && estJson(echange) && echange.corps?.mode_principal === true;
}

/**
 * The canonical base address when it has the form of a local owner's address
 * and its info route answers as the owner's computer; else null. Addresses
 * from a pasted link or from discovery pass here before they are remembered,
 * so the page never sends a PIN hash to a machine that merely claims the role.
 */
export async function confirmerAdresseMaitre(adresse: string): Promise<string | null> {
  const base = adresseMaitreAdmise(adresse);
  if (!base) return null;
  try {
    return repondCommeMaitre(await echanger(base + CHEMIN_INFO, LECTURE_INFO, DELAI_INFO_MS)) ? base : null;
  } catch {
    return null;
  }
}

async function sonder(url: string, delaiMs?: number): Promise<EchangeHttp | null> {
  try {
    return await echanger(url, LECTURE_INFO, delaiMs);
  } catch {
    return null;
  }
}

/** True when the owner's computer can be reached; may remember a discovered address. */
export async function localiserMaitre(code = ''): Promise<boolean> {
  if (pageServieParMaitre()) return true;
  const base = lireUrlMaitre();
  if (base) {
    const premiere = await sonder(base + CHEMIN_INFO, DELAI_PREMIERE_SONDE_MS);
    if (premiere && reussi(premiere)) return true;
  }
  const locale = await sonder(CHEMIN_INFO);
  if (locale && reussi(locale) && estJson(locale)) return true;
  const decouverte = await decouvrirMaitreWifi(configApplication.identifiantPaquet, code);
  const url = decouverte.ok === true && typeof decouverte.url_base === 'string' ? decouverte.url_base : '';
  if (!url) return false;
  const confirmee = await confirmerAdresseMaitre(url);
  if (!confirmee) return false;
  memoriserUrlMaitre(confirmee);
  return true;
}

/** True when nothing points to a collaborator: the page is the owner's computer without asking the network. */
export function posteProprietaireCertain(): boolean {
  const rienQuiDesigne = !parametreInvite() && !surCheminRejoindre() && !collaborateurEnregistre();
  return rienQuiDesigne && (estHoteNatif() || !pageServieParMaitre());
}

export async function detecterModeDemarrage(): Promise<ModeDemarrage> {
  if (posteProprietaireCertain()) return { estSecondaire: false };
  const invite = parametreInvite();
  const surChemin = surCheminRejoindre();
  const enregistre = collaborateurEnregistre();

  const parDefaut: ModeDemarrage = { estSecondaire: surChemin || invite !== '' || enregistre, inviteParam: invite };
  try {
    await localiserMaitre(invite);
    const info = await echanger(urlApiWifi(CHEMIN_INFO), LECTURE_INFO, DELAI_INFO_MS);
    if (!reussi(info)) return parDefaut;
    if (!estJson(info)) return { estSecondaire: enregistre, inviteParam: invite };
    const corps = info.corps;
    if (corps?.mode_principal !== true) return parDefaut;
    return {
      estSecondaire: true,
      app_nom: corps.app_nom,
      app_version: corps.app_version,
      structure_nom: corps.structure_nom,
      revision: corps.revision,
      inviteParam: invite,
    };
  } catch {
    return parDefaut;
  }
}
