// The root's session operations: the owner's creation, the lock (by hand and
// after inactivity), the lock screen's account list, and the switches between
// the owner's computer and collaborator mode. The state they change is the root's.
import { useCallback } from 'react';
import { definirModeSecondaire, deconnecterWifi, lireReconnexion, memoriserJetonWifi, memoriserReconnexion } from '../../foundation/lan';
import { paysParCode } from '../../foundation/pays/pays';
import { appliquerTheme } from '../../foundation/preferences/affichage';
import { ecrireStockage, retirerStockage } from '../../foundation/preferences/stockageWeb';
import type { Structure } from '../../foundation/store/types';
import { noterDeconnexion } from '../services/collaborateur/deconnexion';
import { enregistrerProprietaire, ProprietaireDejaCree } from '../services/proprietaire/enregistrerProprietaire';
import type { ReferencesRacine } from '../etat/contexteRacine';
import { CLE_SESSION_UID, demarrerPosteProprietaire, texteEchec } from './demarrage';
import type { LecturesBaseLocale } from '../services/demarrage/lecturesBase';
import type { ChangementRacine, EtatRacine } from '../etat/etatRacine';
import { messageExpiration, type CauseExpiration } from '../verrou/inactivite';
import { useSurveillanceInactivite } from '../verrou/surveillerInactivite';

export interface RacineSession {
  etat: EtatRacine;
  lireEtat(): EtatRacine;
  mettreAJour(changement: ChangementRacine): void;
  references: Pick<ReferencesRacine, 'derniereActivite' | 'masqueDepuis'>;
  base: LecturesBaseLocale;
  compterFiches(): Promise<void>;
}

export interface OperationsSession {
  creerProprietaire(identifiant: string, pin: string, structure: Structure): Promise<void>;
  verrouillerOuDeconnecter(): void;
  passerModeCollaborateur(): void;
  quitterModeCollaborateur(): Promise<void>;
  relireComptes(): Promise<void>;
}

/** What the lock screen says when the store's accounts cannot be read. */
export function messageLectureComptes(erreur: unknown): string {
  return `Lecture des comptes impossible sur cet appareil (${texteEchec(erreur)}). Fermez les autres fenêtres du programme puis appuyez sur « Réessayer ».`;
}

// The collaborator's session ends on this device; the device stays in collaborator
// mode with its reconnect record, offline queue and each account's kept conflicts,
// which only that account's next session shows; the refusals its banner showed go.
// The log-out is not waited for.
function finSessionCollaborateur(etat: EtatRacine, messageSession: string): Partial<EtatRacine> {
  deconnecterWifi(etat.jetonSession);
  return { jetonSession: '', utilisateurCourant: null, tablesRecues: {}, conflitsSync: [], refusFileHorsLigne: null, messageSession };
}

// The lock keeps the account it stands for; only this page session forgets it.
function verrouiller(raisonVerrouillage: string): Partial<EtatRacine> {
  retirerStockage(CLE_SESSION_UID, 'session');
  return { raisonVerrouillage, verrouille: true };
}

/** Identifies the signed-in session; a new copy of the same account keeps it. */
function cleSession(etat: EtatRacine): string {
  const compte = etat.utilisateurCourant;
  return [etat.modeCollaborateur, compte?.id ?? compte?.identifiant ?? '', etat.verrouille, etat.jetonSession].join('|');
}

export function useSessionRacine({ etat, lireEtat, mettreAJour, references, base, compterFiches }: RacineSession): OperationsSession {
  // The lock screen checks the PIN against the accounts as the store holds them now.
  const relireComptes = useCallback(async () => {
    try {
      mettreAJour({ comptesLocaux: await base.comptes(), erreurLectureComptes: '' });
    } catch (erreur) {
      mettreAJour({ erreurLectureComptes: messageLectureComptes(erreur) });
    }
  }, [base, mettreAJour]);

  const expirer = useCallback(
    (cause: CauseExpiration) => {
      const courant = lireEtat();
      if (courant.modeCollaborateur) {
        mettreAJour(finSessionCollaborateur(courant, messageExpiration(cause, true)));
        return;
      }
      mettreAJour(verrouiller(messageExpiration(cause, false)));
      void relireComptes();
    },
    [lireEtat, mettreAJour, relireComptes],
  );

  useSurveillanceInactivite({
    actif: etat.utilisateurCourant !== null && !etat.verrouille,
    collaborateur: etat.modeCollaborateur,
    cleSession: cleSession(etat),
    derniereActivite: references.derniereActivite,
    masqueDepuis: references.masqueDepuis,
    onExpiration: expirer,
  });

  const verrouillerOuDeconnecter = useCallback(() => {
    const courant = lireEtat();
    appliquerTheme(courant.themeCourant, courant.utilisateurCourant?.id);
    if (courant.modeCollaborateur) {
      // A sign-out that a reload would undo is none: the reconnect record goes, so
      // the next start shows the join screen. Mode, owner's address and queue stay.
      const oubliee = lireReconnexion() !== null;
      memoriserReconnexion(null);
      const { modeDemarrage, messageSession } = noterDeconnexion(courant.modeDemarrage, oubliee);
      mettreAJour({ ...finSessionCollaborateur(courant, messageSession), modeDemarrage });
      return;
    }
    mettreAJour({ ...verrouiller('Session verrouillée manuellement.'), tiroirModulesOuvert: false, tiroirPlusOuvert: false });
    void relireComptes();
  }, [lireEtat, mettreAJour, relireComptes]);

  const creerProprietaire = useCallback(
    async (identifiant: string, pin: string, structure: Structure) => {
      let compte;
      try {
        compte = await enregistrerProprietaire(identifiant, pin, structure);
      } catch (erreur) {
        if (!(erreur instanceof ProprietaireDejaCree)) throw erreur;
        // Another window of this device made the owner first: this one locks on that account.
        mettreAJour({ ...(await demarrerPosteProprietaire(base)), raisonVerrouillage: erreur.message });
        return;
      }
      ecrireStockage(CLE_SESSION_UID, compte.id, 'session');
      references.derniereActivite.current = Date.now();
      mettreAJour({
        utilisateurCourant: compte,
        comptesLocaux: [compte],
        verrouille: false,
        structureCourante: structure,
        numeroWhatsapp: `${paysParCode(structure.paysCode).indicatif} `,
        ecranCourant: 'accueil',
      });
      await compterFiches();
    },
    [base, compterFiches, mettreAJour, references.derniereActivite],
  );

  const passerModeCollaborateur = useCallback(() => {
    definirModeSecondaire(true);
    // The owner's pending conflicts stay in this computer's store for its next start.
    mettreAJour({
      modeCollaborateur: true,
      modeDemarrage: { estSecondaire: true },
      messageSession: '',
      utilisateurCourant: null,
      verrouille: false,
      conflitsSync: [],
    });
  }, [mettreAJour]);

  const quitterModeCollaborateur = useCallback(async () => {
    definirModeSecondaire(false);
    memoriserJetonWifi(null);
    mettreAJour({ jetonSession: '', modeCollaborateur: false, messageSession: '', tablesRecues: {} });
    mettreAJour(await demarrerPosteProprietaire(base));
  }, [base, mettreAJour]);

  return { creerProprietaire, verrouillerOuDeconnecter, passerModeCollaborateur, quitterModeCollaborateur, relireComptes };
}
