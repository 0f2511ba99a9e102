// The navigation operations of the root: open a module, open a screen, the
// dirty-form guard, and the Back handler wired to the window events and to
// the browser's Back button. All of them act on the root's latest state.
import { useCallback, useEffect, useRef } from 'react';
import { permissionsDuRole, type DroitsRole } from '../../foundation/roles/droits';
import { EVENEMENT_RETOUR } from '../../interface/evenementsRetour';
import type { ChangementRacine, EtatRacine } from '../etat/etatRacine';
import { dialogueConflitsOuvert } from '../synchro/conflitsRacine';
import { depilerNavigation, empilerNavigation, entreeCourante } from './pile';
import { armerGardeHistorique, gererRetour, retourNavigateur } from './retour';
import type { CleEcran } from '../etat/etatNavigation';

/** Screens a role may lack the right to open, and the right each needs; never on a collaborator's page. */
const DROIT_REQUIS: Partial<Record<CleEcran, keyof DroitsRole>> = {
  equipe: 'peutGererEquipe',
  journal: 'peutVoirAudit',
  parametres: 'peutGererParametres',
};

export function ecranPermis(etat: Pick<EtatRacine, 'modeCollaborateur' | 'utilisateurCourant'>, ecran: CleEcran): boolean {
  const droit = DROIT_REQUIS[ecran];
  if (!droit) return true;
  return !etat.modeCollaborateur && permissionsDuRole(etat.utilisateurCourant?.role)[droit];
}

const TIROIRS_FERMES = { tiroirModulesOuvert: false, tiroirPlusOuvert: false } as const;

function hautDePage() {
  try {
    window.scrollTo(0, 0);
  } catch {
    // A page without scrolling (tests) has nothing to move.
  }
}

export interface DependancesNavigation {
  lireEtat(): EtatRacine;
  mettreAJour(changement: ChangementRacine): void;
  compterFiches(): void;
  /** Runs the loads a screen starts when it is opened (after the switch). */
  apresOuverture(ecran: CleEcran): void;
}

export function useNavigation({ lireEtat, mettreAJour, compterFiches, apresOuverture }: DependancesNavigation) {
  const protegerNavigation = useCallback(
    (navigation: () => void) => {
      const etat = lireEtat();
      if (etat.ecranCourant === 'module' && etat.formulaireModifie) {
        mettreAJour({ ...TIROIRS_FERMES, navigationEnAttente: navigation });
        return;
      }
      navigation();
    },
    [lireEtat, mettreAJour],
  );

  const ouvrirModule = useCallback(
    (moduleId: string) =>
      protegerNavigation(() => {
        mettreAJour((etat) => ({
          pileNavigation: empilerNavigation(etat.pileNavigation, entreeCourante(etat.ecranCourant, etat.moduleCourant), {
            ecran: 'module',
            moduleId,
          }),
          formulaireModifie: false,
          vueModule: 'liste',
          moduleCourant: moduleId,
          ecranCourant: 'module',
          ...TIROIRS_FERMES,
        }));
        hautDePage();
      }),
    [protegerNavigation, mettreAJour],
  );

  const allerEcran = useCallback(
    (ecran: CleEcran, reinitialiser = false) => {
      if (!ecranPermis(lireEtat(), ecran)) return;
      protegerNavigation(() => {
        mettreAJour((etat) => ({
          pileNavigation:
            reinitialiser || ecran === 'accueil'
              ? []
              : empilerNavigation(etat.pileNavigation, entreeCourante(etat.ecranCourant, etat.moduleCourant), { ecran }),
          formulaireModifie: false,
          vueModule: 'liste',
          ecranCourant: ecran,
          ...TIROIRS_FERMES,
        }));
        hautDePage();
        if (ecran === 'accueil') compterFiches();
        else apresOuverture(ecran);
      });
    },
    [lireEtat, protegerNavigation, mettreAJour, compterFiches, apresOuverture],
  );

  const retour = useCallback(() => {
    const etat = lireEtat();
    gererRetour({
      documentOuvert: etat.demandeDocument !== null,
      fermerDocument: () => mettreAJour({ demandeDocument: null }),
      navigationEnAttente: etat.navigationEnAttente !== null,
      abandonnerNavigation: () => mettreAJour({ navigationEnAttente: null }),
      sauvegardeOuverte: etat.etatModaleSauvegarde !== null,
      fermerSauvegarde: () => mettreAJour({ etatModaleSauvegarde: null }),
      dialogueConflits: dialogueConflitsOuvert(etat),
      reporterConflits: () => mettreAJour({ conflitsReportes: true, messageConflits: '' }),
      tiroirOuvert: etat.tiroirModulesOuvert || etat.tiroirPlusOuvert,
      fermerTiroirs: () => mettreAJour(TIROIRS_FERMES),
      depiler: () => {
        const { precedent, nouvellePile } = depilerNavigation(
          etat.pileNavigation,
          entreeCourante(etat.ecranCourant, etat.moduleCourant),
        );
        if (!precedent) return;
        mettreAJour({
          pileNavigation: nouvellePile,
          ...(precedent.ecran === 'module' && precedent.moduleId ? { moduleCourant: precedent.moduleId } : {}),
          ecranCourant: precedent.ecran,
        });
        if (precedent.ecran === 'accueil') compterFiches();
      },
    });
  }, [lireEtat, mettreAJour, compterFiches]);

  /** The dialog's two answers. */
  const continuerSaisie = useCallback(() => mettreAJour({ navigationEnAttente: null }), [mettreAJour]);
  const quitterSansEnregistrer = useCallback(() => {
    const navigation = lireEtat().navigationEnAttente;
    mettreAJour({ navigationEnAttente: null, formulaireModifie: false });
    navigation?.();
  }, [lireEtat, mettreAJour]);

  // The guard entry is pushed once for the page, even when strict mode mounts twice.
  const gardeArmee = useRef(false);
  useEffect(() => {
    if (!gardeArmee.current) {
      gardeArmee.current = true;
      armerGardeHistorique();
    }
    const surPopstate = () => retourNavigateur(retour);
    window.addEventListener(EVENEMENT_RETOUR, retour);
    window.addEventListener('popstate', surPopstate);
    return () => {
      window.removeEventListener(EVENEMENT_RETOUR, retour);
      window.removeEventListener('popstate', surPopstate);
    };
  }, [retour]);

  return { ouvrirModule, allerEcran, protegerNavigation, continuerSaisie, quitterSansEnregistrer };
}
