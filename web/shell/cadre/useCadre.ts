// The frame's effects in the root: theme and form display follow the signed-in
// account, the phone flag and the header title follow the window, the
// on-screen keyboard class, and the update-reminder dot's timer.
import { useCallback, useEffect, type MutableRefObject } from 'react';
import {
  appliquerAffichageFormulaire,
  appliquerTheme,
  lireAffichageFormulaire,
  lireTheme,
} from '../../foundation/preferences/affichage';
import { rappelMajDu } from '../../foundation/maj/rappels';
import { appliquerClasseTelephone } from '../navigation/miseEnPage';
import type { ChangementRacine, EtatRacine } from '../etat/etatRacine';
import { ajusterTitre } from '../../documents/libelles/ajusterTitre';
import { detecterClavierVirtuel } from './clavierVirtuel';

export const PERIODE_RAPPEL_MAJ_MS = 60_000;

interface Dependances {
  etat: EtatRacine;
  lireEtat(): EtatRacine;
  mettreAJour(changement: ChangementRacine): void;
  titreEnTete: MutableRefObject<HTMLHeadingElement | null>;
}

/** The title is fitted on phones; elsewhere the stylesheet's size applies. */
function ajusterTitreEnTete(titre: HTMLHeadingElement | null, telephone: boolean) {
  if (!titre) return;
  if (telephone) {
    ajusterTitre(titre, { minPx: 10, maxPx: 16.5 });
    return;
  }
  titre.style.removeProperty('font-size');
  titre.style.removeProperty('letter-spacing');
}

export function useCadre({ etat, lireEtat, mettreAJour, titreEnTete }: Dependances) {
  const compteId = etat.utilisateurCourant?.id;

  // A new account brings its own theme and form display.
  useEffect(() => {
    if (!compteId) return;
    mettreAJour({ themeCourant: lireTheme(compteId), preferencesAffichageCourantes: lireAffichageFormulaire(compteId) });
  }, [compteId, mettreAJour]);

  useEffect(() => {
    appliquerTheme(etat.themeCourant, compteId);
  }, [etat.themeCourant, compteId, etat.verrouille]);

  useEffect(() => {
    appliquerAffichageFormulaire(etat.preferencesAffichageCourantes, compteId);
  }, [etat.preferencesAffichageCourantes, compteId]);

  const suivreFenetre = useCallback(() => {
    const telephone = appliquerClasseTelephone();
    const courant = lireEtat();
    if (telephone !== courant.miseEnPageTelephone) {
      // Phones and larger layouts keep separate form preferences.
      mettreAJour({
        preferencesAffichageCourantes: lireAffichageFormulaire(courant.utilisateurCourant?.id),
        miseEnPageTelephone: telephone,
      });
    }
    ajusterTitreEnTete(titreEnTete.current, telephone);
  }, [lireEtat, mettreAJour, titreEnTete]);

  useEffect(() => {
    const image = requestAnimationFrame(suivreFenetre);
    return () => cancelAnimationFrame(image);
  }, [suivreFenetre, compteId, etat.applicationChargee, etat.verrouille, etat.ecranCourant]);

  useEffect(() => {
    window.addEventListener('resize', suivreFenetre);
    window.addEventListener('orientationchange', suivreFenetre);
    return () => {
      window.removeEventListener('resize', suivreFenetre);
      window.removeEventListener('orientationchange', suivreFenetre);
    };
  }, [suivreFenetre]);

  useEffect(() => detecterClavierVirtuel(), []);

  // The reminder dot is re-evaluated on the owner's computer only.
  useEffect(() => {
    if (etat.modeCollaborateur) return;
    const minuteur = setInterval(() => mettreAJour({ rappelMajVisible: rappelMajDu(Date.now()) }), PERIODE_RAPPEL_MAJ_MS);
    return () => clearInterval(minuteur);
  }, [etat.modeCollaborateur, mettreAJour]);

  const basculerTheme = useCallback(
    () => mettreAJour((courant) => ({ themeCourant: courant.themeCourant === 'clair' ? 'sombre' : 'clair' })),
    [mettreAJour],
  );

  return { basculerTheme };
}
