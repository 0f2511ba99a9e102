// Joining a team, following a join request, logging in and reconnecting. The
// join, status, salt and login requests raise on a network failure or an
// answer that is not JSON (the screens show their own sentence); reconnecting
// and logging out never raise.
import { hacherSecret, hexAleatoire } from '../secrets/hachage';
import { estObjet } from '../store/types';
import { corpsJson, echanger, enTeteJeton, erreurOu, type EchangeHttp } from './echangeHttp';
import {
  lireReconnexion,
  lireUrlMaitre,
  memoriserJetonWifi,
  memoriserReconnexion,
  memoriserUrlMaitre,
} from './etatCollaborateur';
import { adresseMaitreAdmise, analyserInvitation } from './invitation';
import { confirmerAdresseMaitre, localiserMaitre, urlApiWifi } from './localisation';
import { messagesWifi } from './messages';
import { libelleAppareil } from './page';
import type { ParametresConnexion, ReponseWifi, ResultatReconnexion, RevoqueWifi } from './types';

/** The answer's JSON object; raises when the request fails or the body is not JSON. */
async function demanderJson(chemin: string, init: RequestInit): Promise<ReponseWifi> {
  let echange: EchangeHttp;
  try {
    echange = await echanger(urlApiWifi(chemin), init);
  } catch {
    throw new Error(messagesWifi.maitreInjoignable);
  }
  if (!echange.corps) throw new Error(messagesWifi.reponseIllisible);
  return echange.corps;
}

function texteNonVide(valeur: unknown): valeur is string {
  return typeof valeur === 'string' && valeur !== '';
}

/**
 * A link's owner address is remembered only once it has the form of a local
 * address and answers as the owner's computer; an address refused for its
 * form is named in the refusal when no owner's computer is found otherwise.
 */
export async function rejoindreEquipe(texte: string, deviceLabel: string): Promise<ReponseWifi> {
  const { code, baseDetectee } = analyserInvitation(texte);
  const base = baseDetectee ? await confirmerAdresseMaitre(baseDetectee) : null;
  if (base) memoriserUrlMaitre(base);
  if (!(await localiserMaitre(code)) && !base) {
    const formeRefusee = baseDetectee !== undefined && adresseMaitreAdmise(baseDetectee) === null;
    return { ok: false, erreur: formeRefusee ? messagesWifi.lienRefuse : messagesWifi.aucunMaitre };
  }
  return demanderJson('/api/wifi/rejoindre', corpsJson({ code, device_label: deviceLabel }));
}

export async function lireStatutDemande(demandeId: string): Promise<ReponseWifi> {
  const reponse = await demanderJson(`/api/wifi/statut-demande?demande_id=${encodeURIComponent(demandeId)}`, {
    method: 'GET',
    cache: 'no-store',
  });
  const { ok, statut, token, compte, reconnect_secret } = reponse;
  if (ok === true && statut === 'acceptee' && texteNonVide(token) && estObjet(compte)) {
    memoriserJetonWifi(token);
    if (texteNonVide(reconnect_secret)) {
      const identifiant = typeof compte.identifiant === 'string' ? compte.identifiant : '';
      memoriserReconnexion({ identifiant, reconnect_secret, master_url: lireUrlMaitre() });
    }
  }
  return reponse;
}

export async function reconnecter(): Promise<ResultatReconnexion> {
  const enregistrement = lireReconnexion();
  if (!enregistrement) return { ok: false, erreur: messagesWifi.aucuneSession };
  await localiserMaitre('');
  let echange: EchangeHttp;
  try {
    echange = await echanger(
      urlApiWifi('/api/wifi/reconnexion'),
      corpsJson({
        identifiant: enregistrement.identifiant,
        reconnect_secret: enregistrement.reconnect_secret,
        device_label: libelleAppareil(),
      }),
    );
  } catch {
    // Marked apart from a refusal: callers keep a session that only the network lost.
    return { ok: false, horsLigne: true, erreur: messagesWifi.horsReseau };
  }
  // Signed out while the answer travelled: the record is gone, and neither it nor
  // a token comes back, or the next start would sign in again.
  const courant = lireReconnexion();
  if (courant?.identifiant !== enregistrement.identifiant || courant.reconnect_secret !== enregistrement.reconnect_secret) {
    return { ok: false, erreur: messagesWifi.aucuneSession };
  }
  const corps = echange.corps ?? {};
  if (echange.statut === 401 || corps.revoque === true) {
    memoriserJetonWifi(null);
    memoriserReconnexion(null);
    return revoque(erreurOu(corps, messagesWifi.reconnexionRevoquee));
  }
  if (corps.ok === true && texteNonVide(corps.token)) {
    memoriserJetonWifi(corps.token);
    memoriserReconnexion({ ...enregistrement, master_url: lireUrlMaitre() || enregistrement.master_url });
    return { ok: true, token: corps.token };
  }
  return { ok: false, erreur: erreurOu(corps, messagesWifi.horsReseau) };
}

export function revoque(erreur: string): RevoqueWifi {
  return { ok: false, revoque: true, erreur };
}

/** The new token of a successful reconnection, else null. */
export function jetonObtenu(resultat: ResultatReconnexion): string | null {
  return resultat.ok === true ? resultat.token : null;
}

export async function lireSelCompte(identifiant: string): Promise<ReponseWifi> {
  await localiserMaitre('');
  const nom = encodeURIComponent(identifiant.trim().toLowerCase());
  return demanderJson(`/api/wifi/salt?identifiant=${nom}`, { method: 'GET', cache: 'no-store' });
}

/** The PIN and password leave the page only as salted hashes. */
export async function connecterCollaborateur(parametres: ParametresConnexion): Promise<ReponseWifi> {
  const { pin, motDePasse, selHex, nouveauPin = '', nouveauMotDePasse = '' } = parametres;
  const pinHash = await hacherSecret(pin, selHex);
  const motDePasseHash = motDePasse ? await hacherSecret(motDePasse, selHex) : '';
  let nouveauSel = '';
  let nouveauPinHash = '';
  let nouveauMotDePasseHash = '';
  if (/^\d{6}$/.test(nouveauPin)) {
    nouveauSel = hexAleatoire();
    nouveauPinHash = await hacherSecret(nouveauPin, nouveauSel);
    if ([...nouveauMotDePasse].length >= 6) nouveauMotDePasseHash = await hacherSecret(nouveauMotDePasse, nouveauSel);
  }
  const reponse = await demanderJson(
    '/api/wifi/login',
    corpsJson({
      identifiant: parametres.identifiant.trim().toLowerCase(),
      pin_hash_hex: pinHash,
      mot_de_passe_hash_hex: motDePasseHash,
      code_invite: parametres.codeInvite ?? '',
      nouveau_sel_hex: nouveauSel,
      nouveau_pin_hash_hex: nouveauPinHash,
      nouveau_mdp_hash_hex: nouveauMotDePasseHash,
      device_label: parametres.deviceLabel,
    }),
  );
  if (reponse.ok === true && texteNonVide(reponse.token)) memoriserJetonWifi(reponse.token);
  return reponse;
}

/** Forgets the token first, then tells the owner's computer if it can be reached. */
export async function deconnecterWifi(jeton: string): Promise<void> {
  memoriserJetonWifi(null);
  try {
    await echanger(urlApiWifi('/api/wifi/logout'), { method: 'POST', headers: enTeteJeton(jeton) });
  } catch {
    // Unreachable owner: the session ends there by its idle limit.
  }
}
