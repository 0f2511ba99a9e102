// The desktop program in collaborator mode. Its own page is a secure page
// whose policy keeps it to itself, so it cannot talk to the owner's computer:
// once the owner is found, the window opens the owner's served page (where
// the program's commands are refused), and that page's way back returns to
// the program's own page, which then leaves collaborator mode.
import { configApplication } from '../../../foundation/configuration/configApplication';
import { analyserInvitation, lireUrlMaitre, memoriserUrlMaitre } from '../../../foundation/lan';
import { messagesWifi } from '../../../foundation/lan/messages';
import { adresseMaitreAdmise } from '../../../foundation/lan/invitation';
import { decouvrirMaitreWifi } from '../../../foundation/lan-controle/serveurWifi';

/** The program's own page; the window lets the owner's page come back only here. */
export const PAGE_PROGRAMME = 'talmor://localhost/index.html';
export const PARAMETRE_QUITTER = 'quitter-mode-collaborateur';
/** Set by the window when the owner's page could not be loaded. */
export const PARAMETRE_INJOIGNABLE = 'poste-patron-injoignable';
export const MESSAGE_POSTE_INJOIGNABLE =
  'Poste patron injoignable : vérifiez que vous êtes sur le même Wi-Fi que le patron et que son partage est lancé, puis tapez son code à 6 chiffres.';

/** The program's window marks the pages it shows in its browser identity. */
export function dansFenetreProgramme(): boolean {
  try {
    return /\bTalmorBureau\//.test(globalThis.navigator?.userAgent ?? '');
  } catch {
    return false;
  }
}

/** Whether the page address carries the parameter; it is taken out of the address either way. */
export function retirerParametre(nom: string): boolean {
  try {
    const adresse = new URL(globalThis.location.href);
    if (!adresse.searchParams.has(nom)) return false;
    adresse.searchParams.delete(nom);
    globalThis.history.replaceState(globalThis.history.state, '', adresse.toString());
    return true;
  } catch {
    return false;
  }
}

/** The window's navigation accepts the owner's address only with its port. */
function avecPort(base: string): string {
  return /:\d+$/.test(base) ? base : `${base}:80`;
}

export function ouvrirPagePatron(base: string, code = ''): void {
  globalThis.location.assign(`${avecPort(base)}/rejoindre-equipe${code ? `?invite=${code}` : ''}`);
}

export function revenirAuProgramme(): void {
  globalThis.location.assign(`${PAGE_PROGRAMME}?${PARAMETRE_QUITTER}=1`);
}

/**
 * From the program's page: finds the owner's computer (the pasted link's
 * address, the one remembered, else discovery with the code) and opens its
 * page with the code. Answers the sentence to show when none is found, else
 * "" while the window leaves for the owner's page.
 */
export async function ouvrirPostePatronDepuisProgramme(texte: string): Promise<string> {
  const { code, baseDetectee } = analyserInvitation(texte);
  let base = (baseDetectee && adresseMaitreAdmise(baseDetectee)) || lireUrlMaitre();
  if (!base) {
    const decouverte = await decouvrirMaitreWifi(configApplication.identifiantPaquet, code);
    base = decouverte.ok === true && typeof decouverte.url_base === 'string' ? adresseMaitreAdmise(decouverte.url_base) ?? '' : '';
  }
  if (!base) return messagesWifi.aucunMaitre;
  memoriserUrlMaitre(base);
  ouvrirPagePatron(base, code);
  return '';
}
