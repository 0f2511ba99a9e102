// One LAN request with a time-out covering the answer's headers and body, so
// an owner's computer that went away never leaves the page waiting.
import { estObjet } from '../store/types';
import type { ReponseWifi } from './types';

/** Ceiling of every LAN request that has no shorter limit of its own. */
export const DELAI_REQUETE_WIFI_MS = 8000;

export interface EchangeHttp {
  statut: number;
  typeContenu: string;
  /** The body when it is a JSON object, else null. */
  corps: ReponseWifi | null;
}

export function reussi(echange: EchangeHttp): boolean {
  return echange.statut >= 200 && echange.statut < 300;
}

export function estJson(echange: EchangeHttp): boolean {
  return echange.typeContenu.toLowerCase().includes('application/json');
}

/** Rejects on a network failure or when the time-out aborts the request. */
export async function echanger(url: string, init: RequestInit, delaiMs = DELAI_REQUETE_WIFI_MS): Promise<EchangeHttp> {
  const controleur = new AbortController();
  const minuterie = setTimeout(() => controleur.abort(), delaiMs);
  try {
    const reponse = await fetch(url, { ...init, signal: controleur.signal });
    const texte = await reponse.text();
    let corps: ReponseWifi | null = null;
    try {
      const lu: unknown = JSON.parse(texte);
      corps = estObjet(lu) ? lu : null;
    } catch {
      corps = null;
    }
    return { statut: reponse.status, typeContenu: reponse.headers.get('content-type') ?? '', corps };
  } finally {
    clearTimeout(minuterie);
  }
}

export function corpsJson(valeur: object): RequestInit {
  return { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(valeur) };
}

export function enTeteJeton(jeton: string): Record<string, string> {
  return { Authorization: `Bearer ${jeton}` };
}

/** The `erreur` of an answer when it is a non-empty text, else the fallback. */
export function erreurOu(corps: { erreur?: unknown } | null | undefined, repli: string): string {
  const erreur = corps?.erreur;
  return typeof erreur === 'string' && erreur ? erreur : repli;
}
