// The start-up decision: collaborator's device or owner's computer, and what
// each finds (session, accounts, identity, invitations, LAN state, counts).
// It returns the root state to take; the root applies it in one step.
import { configApplication } from '../../foundation/configuration/configApplication';
import { estHoteNatif } from '../../foundation/hote/hote';
import {
  detecterModeDemarrage,
  lireJetonWifi,
  lireReconnexion,
  lireSnapshotWifi,
  memoriserJetonWifi,
  posteProprietaireCertain,
  reconnecter,
} from '../../foundation/lan';
import { jetonObtenu } from '../../foundation/lan/adhesion';
import { collaborateurEnregistre, definirModeSecondaire, lireUrlMaitre, memoriserUrlMaitre } from '../../foundation/lan/etatCollaborateur';
import {
  MESSAGE_POSTE_INJOIGNABLE,
  ouvrirPagePatron,
  PARAMETRE_INJOIGNABLE,
  PARAMETRE_QUITTER,
  retirerParametre,
} from '../services/collaborateur/fenetreProgramme';
import { lireEtatServeurWifi } from '../../foundation/lan-controle/serveurWifi';
import { paysParCode } from '../../foundation/pays/pays';
import type { Invitation } from '../../foundation/roles/invitations';
import type { FicheModule } from '../../foundation/modules/types';
import { ouvrirBaseLocale } from '../../foundation/store/ouverture';
import { CLE_INVITATIONS, CLE_STRUCTURE, completerStructure, lireStructure } from '../../foundation/store/types';
import { CLE_CONFLITS_EN_ATTENTE, conflitsLus } from '../../foundation/synchro/conflitsEnAttente';
import { repriseDeconnexion } from '../services/collaborateur/deconnexion';
import { avisStructureRemplacee } from '../services/parametres/identite';
import { compterTables } from '../services/comptage/compterFiches';
import { repriseDuCompte } from '../services/collaborateur/repriseSession';
import { lecturesBaseLocale, type LecturesBaseLocale } from '../services/demarrage/lecturesBase';
import type { EtatRacine } from '../etat/etatRacine';

export const CLE_SESSION_UID = 'talmor-session-uid';
export const RAISON_VERROUILLAGE_DEMARRAGE =
  'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
/** How long the local store may take to answer before the page says it does not. */
export const DELAI_BASE_LOCALE_MS = 10_000;

export const MESSAGE_BASE_INACCESSIBLE = `Impossible d'ouvrir les données enregistrées sur cet ordinateur.`;
export const CONSEIL_BASE_INACCESSIBLE =
  `Fermez les autres fenêtres de ${configApplication.nom} (ou de ce navigateur) qui l'utilisent, ` +
  "vérifiez qu'il reste de la place libre sur le disque, puis appuyez sur « Réessayer ». " +
  "Vos données déjà enregistrées ne sont pas effacées.";

function lireSessionUid(): string | null {
  try {
    return globalThis.sessionStorage.getItem(CLE_SESSION_UID);
  } catch {
    return null;
  }
}

/** A collaborator's start-up: a session from the stored token or the reconnect record, then the snapshot. */
async function demarrerCollaborateur(): Promise<Partial<EtatRacine>> {
  const etat: Partial<EtatRacine> = {};
  let jeton = lireJetonWifi();
  if (!jeton && lireReconnexion()) {
    const reponse = await reconnecter();
    const obtenu = jetonObtenu(reponse);
    if (obtenu) jeton = obtenu;
    else if ('revoque' in reponse && reponse.erreur) etat.messageSession = reponse.erreur;
  }
  if (!jeton) return etat;

  const snapshot = await lireSnapshotWifi(jeton);
  // A reconnection made during the read stored a new token.
  const jetonCourant = lireJetonWifi() || jeton;
  if (snapshot.ok && snapshot.compte) {
    etat.jetonSession = jetonCourant;
    etat.enLigne = true;
    etat.utilisateurCourant = snapshot.compte;
    Object.assign(etat, repriseDuCompte(snapshot.compte));
    if (snapshot.structure) etat.structureCourante = completerStructure(snapshot.structure);
    if (snapshot.tables) {
      etat.tablesRecues = snapshot.tables;
      etat.comptesParModule = compterTables(etat.tablesRecues as Record<string, FicheModule[]>);
    }
  } else {
    memoriserJetonWifi(null);
    if (!snapshot.ok && snapshot.erreur) etat.messageSession = snapshot.erreur;
  }
  return etat;
}

function avecDelai<T>(promesse: Promise<T>, delaiMs: number): Promise<T> {
  let minuteur: ReturnType<typeof setTimeout> | undefined;
  const delai = new Promise<never>((_, rejeter) => {
    minuteur = setTimeout(() => rejeter(new Error('le stockage local ne répond pas')), delaiMs);
  });
  return Promise.race([promesse, delai]).finally(() => clearTimeout(minuteur));
}

/**
 * The owner's start-up; every store read here is one that must succeed. The reads go
 * to the store together: each waits on the store's opening, and one after the other
 * they would add their round trips to the first screen's wait.
 */
async function demarrerProprietaire(base: LecturesBaseLocale): Promise<Partial<EtatRacine>> {
  const [comptes, structure, invitations, conflits, comptesParModule, etatServeurWifi] = await Promise.all([
    base.comptes(),
    base.parametre(CLE_STRUCTURE),
    base.meta(CLE_INVITATIONS),
    base.meta(CLE_CONFLITS_EN_ATTENTE),
    base.compter(),
    estHoteNatif() ? lireEtatServeurWifi() : undefined,
  ]);
  // The conflicts left waiting open the dialog again, after the lock when there is one.
  const etat: Partial<EtatRacine> = { comptesLocaux: comptes, conflitsSync: conflitsLus(conflits), conflitsReportes: false };
  if (comptes.length > 0) {
    const uid = lireSessionUid();
    const ouvert = uid ? comptes.find((compte) => compte.id === uid && compte.actif === true) : undefined;
    if (ouvert) {
      etat.utilisateurCourant = ouvert;
      etat.verrouille = false;
    } else {
      etat.utilisateurCourant = comptes[0];
      etat.raisonVerrouillage = RAISON_VERROUILLAGE_DEMARRAGE;
      etat.verrouille = true;
    }
  }
  if (structure !== undefined && structure !== null) {
    const lue = lireStructure(structure);
    etat.structureCourante = lue.structure;
    const avis = avisStructureRemplacee(lue.remplaces);
    if (avis) etat.messageParametres = avis;
    etat.numeroWhatsapp = `${paysParCode(etat.structureCourante.paysCode).indicatif} `;
  }
  if (Array.isArray(invitations)) etat.invitationsEquipe = invitations as Invitation[];
  if (etatServeurWifi) etat.etatServeurWifi = etatServeurWifi;
  etat.comptesParModule = comptesParModule;
  return etat;
}

/**
 * Opens the owner's store as the page starts, before React draws anything: its creation
 * on a first start is the longest wait before the first screen, and the start-up's reads
 * then find it open. A failure is left to those reads, which report it.
 */
export function anticiperOuvertureBase(): void {
  if (posteProprietaireCertain()) ouvrirBaseLocale().catch(() => undefined);
}

/** A store failure's own words (Dexie and DOM errors both carry a message and a name). */
export function texteEchec(erreur: unknown): string {
  if (typeof erreur === 'object' && erreur !== null) {
    const { message, name } = erreur as { message?: unknown; name?: unknown };
    if (typeof message === 'string' && message) return message;
    if (typeof name === 'string' && name) return name;
  }
  return String(erreur ?? 'erreur inconnue');
}

/**
 * Runs the start-up and gives the state to take. It never rejects: when the
 * owner's store cannot be opened or read, the result keeps the page unloaded
 * and says why, so the page can offer a retry instead of loading forever.
 */
export async function demarrerApplication(
  base: LecturesBaseLocale = lecturesBaseLocale,
  delaiBaseMs: number = DELAI_BASE_LOCALE_MS,
): Promise<Partial<EtatRacine>> {
  if (estHoteNatif()) {
    const programme = demarrerProgrammeCollaborateur();
    if (programme === 'proprietaire') return demarrerPosteProprietaire(base, delaiBaseMs);
    if (programme) return programme;
  }
  const mode = await detecterModeDemarrage();
  if (mode.estSecondaire) {
    const collaborateur = await demarrerCollaborateur();
    // Signed out earlier: the join screen says so again, unless a session opened.
    const reprise = collaborateur.jetonSession ? { modeDemarrage: mode } : repriseDeconnexion(mode);
    return { modeCollaborateur: true, ...reprise, ...collaborateur, applicationChargee: true };
  }
  return demarrerPosteProprietaire(base, delaiBaseMs);
}

/**
 * The desktop program in collaborator mode works on the owner's served page
 * (its own page cannot reach the LAN): with an owner's address remembered,
 * the window goes there at once and the page stays loading. Coming back from
 * it leaves collaborator mode; an owner's page that could not load brings the
 * join screen with the reason, and the address is forgotten so that the next
 * join looks for the owner again. Nothing of this: undefined.
 */
function demarrerProgrammeCollaborateur(): Partial<EtatRacine> | 'proprietaire' | undefined {
  if (retirerParametre(PARAMETRE_QUITTER)) {
    definirModeSecondaire(false);
    memoriserJetonWifi(null);
    return 'proprietaire';
  }
  if (retirerParametre(PARAMETRE_INJOIGNABLE)) {
    memoriserUrlMaitre(null);
    return { modeCollaborateur: true, modeDemarrage: { estSecondaire: true }, messageSession: MESSAGE_POSTE_INJOIGNABLE, applicationChargee: true };
  }
  const base = lireUrlMaitre();
  if (base && collaborateurEnregistre()) {
    ouvrirPagePatron(base);
    return {};
  }
  return undefined;
}

/**
 * The owner's start-up steps alone: at start-up, and again when a device leaves
 * collaborator mode. Never rejects, like the whole start-up.
 */
export async function demarrerPosteProprietaire(
  base: LecturesBaseLocale = lecturesBaseLocale,
  delaiBaseMs: number = DELAI_BASE_LOCALE_MS,
): Promise<Partial<EtatRacine>> {
  try {
    const etat = await avecDelai(demarrerProprietaire(base), delaiBaseMs);
    return { ...etat, echecDemarrage: null, applicationChargee: true };
  } catch (erreur) {
    return { applicationChargee: false, echecDemarrage: { detail: texteEchec(erreur) } };
  }
}
