// What the collaborator client reads of the page it runs in. Every access is
// guarded so the same code runs in a browser, in the desktop web view and in
// tests without a document.

export const MARQUEUR_HOTE_WIFI = 'talmor-wifi-host';
export const CHEMIN_REJOINDRE = '/rejoindre-equipe';

/** The owner's LAN server puts its marker into every page it serves. */
export function pageServieParMaitre(): boolean {
  try {
    return globalThis.document?.querySelector(`meta[name="${MARQUEUR_HOTE_WIFI}"]`) != null;
  } catch {
    return false;
  }
}

function adressePage(): { search: string; pathname: string } {
  try {
    const { search, pathname } = globalThis.location;
    return { search: search ?? '', pathname: pathname ?? '' };
  } catch {
    return { search: '', pathname: '' };
  }
}

/** The page address's `invite` parameter, trimmed; "" when absent. */
export function parametreInvite(): string {
  return (new URLSearchParams(adressePage().search).get('invite') ?? '').trim();
}

export function surCheminRejoindre(): boolean {
  return adressePage().pathname.includes(CHEMIN_REJOINDRE);
}

export function libelleAppareil(): string {
  let agent = '';
  try {
    agent = globalThis.navigator?.userAgent ?? '';
  } catch {
    agent = '';
  }
  if (/android/i.test(agent)) return 'Téléphone Android';
  if (/iphone|ipad|ios/i.test(agent)) return 'iPhone / iPad';
  if (/windows/i.test(agent)) return 'Ordinateur Windows';
  if (/mac/i.test(agent)) return 'Ordinateur Mac';
  return 'Appareil collaborateur';
}
