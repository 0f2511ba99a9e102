// The one root component: it owns the session, the shared data, the current
// screen and the frame's state, decides the mode at start-up, and chooses on
// every render which top-level view shows.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { configApplication } from '../../foundation/configuration/configApplication';
import { moduleParId, modulesMetier } from '../../foundation/modules/catalogue';
import { lireAffichageFormulaire, lireTheme } from '../../foundation/preferences/affichage';
import { permissionsDuRole } from '../../foundation/roles/droits';
import type { FicheModule } from '../../foundation/modules/types';
import type { Compte } from '../../foundation/secrets/compte';
import { ecouterTablesModifiees } from '../../foundation/store/annonces';
import { completerStructure } from '../../foundation/store/types';
import { lireSessionOuverte, type ReponseWifi } from '../../foundation/lan';
import { vueAssistantInitialisation, vueDeverrouillage } from '../ecrans/branchementsAccueil';
import { vueRejoindreEquipe } from '../ecrans/branchementsCollaborateur';
import { ecransBranches, prechargerDifferes } from '../ecrans/ecransBranches';
import { demarrerPrechargement } from '../ecrans/prechargement';
import { pageServieParMaitre } from '../../foundation/lan/page';
import { appliquerClasseTelephone } from '../navigation/miseEnPage';
import { declencherRetour } from '../../interface/evenementsRetour';
import { useNavigation } from '../navigation/useNavigation';
import { CadreApplication } from '../cadre/CadreApplication';
import { useCadre } from '../cadre/useCadre';
import { BarriereErreur } from '../../interface/erreurs/BarriereErreur';
import { ChargementEchoue } from './ChargementEchoue';
import { chargerALOuverture } from './chargementsEcrans';
import { oublierDeconnexion } from '../services/collaborateur/deconnexion';
import { repriseDuCompte } from '../services/collaborateur/repriseSession';
import { compterTables } from '../services/comptage/compterFiches';
import { operationsDocumentsShell } from '../documents/operationsDocuments';
import type { ContexteRacine, OperationsRacine } from '../etat/contexteRacine';
import { CLE_SESSION_UID, demarrerApplication } from './demarrage';
import { lecturesBaseLocale, type LecturesBaseLocale } from '../services/demarrage/lecturesBase';
import { EnTeteCompacte } from '../cadre/EnTeteCompacte';
import { etatInitialRacine, type ChangementRacine, type EtatRacine } from '../etat/etatRacine';
import { useSessionRacine } from './sessionRacine';
import { useCollaborateur } from '../collaborateur/useCollaborateur';
import { useCyclePartage } from '../partage/useCyclePartage';
import { operationsSynchro } from '../synchro/branchementsSynchro';
import type { CleEcran } from '../etat/etatNavigation';

interface Proprietes {
  /** The store's reads; tests give their own. */
  base?: LecturesBaseLocale;
}

function ecrireSessionUid(id: string) {
  try {
    globalThis.sessionStorage.setItem(CLE_SESSION_UID, id);
  } catch {
    // Without session storage the next start-up simply asks for the PIN.
  }
}

export function ApplicationRacine({ base = lecturesBaseLocale }: Proprietes) {
  const [etat, setEtat] = useState<EtatRacine>(() =>
    etatInitialRacine({
      miseEnPageTelephone: appliquerClasseTelephone(),
      themeCourant: lireTheme(),
      preferencesAffichageCourantes: lireAffichageFormulaire(),
    }),
  );
  // The latest state, changed with every update, so that operations called
  // one after the other (or from timers and window events) build on each other.
  const etatRef = useRef(etat);
  const lireEtat = useCallback(() => etatRef.current, []);
  const mettreAJour = useCallback((changement: ChangementRacine) => {
    const courant = etatRef.current;
    const cles = typeof changement === 'function' ? changement(courant) : changement;
    // A change that changes nothing renders nothing: screens report their view
    // and dirty flag from effects, and an identical report must not loop.
    if ((Object.keys(cles) as (keyof EtatRacine)[]).every((cle) => Object.is(cles[cle], courant[cle]))) return;
    const suivant = { ...courant, ...cles };
    etatRef.current = suivant;
    setEtat(suivant);
  }, []);

  const references = {
    derniereActivite: useRef(Date.now()),
    masqueDepuis: useRef<number | null>(null),
    cycleWifiEnCours: useRef(false),
    titreEnTete: useRef<HTMLHeadingElement | null>(null),
  };

  const compterFiches = useCallback(async () => {
    const courant = etatRef.current;
    try {
      const comptes = courant.modeCollaborateur ? compterTables(courant.tablesRecues as Record<string, FicheModule[]>) : await base.compter();
      mettreAJour({ comptesParModule: comptes });
    } catch {
      // The former counts stay until the next successful read.
    }
  }, [base, mettreAJour]);

  // The counts follow the store: a committed change counts again only the modules it
  // touched. A collaborator counts its received copy, which the store does not hold.
  useEffect(
    () =>
      ecouterTablesModifiees((tables) => {
        const touches = modulesMetier.filter((module) => tables.includes(module.table));
        if (touches.length === 0 || etatRef.current.modeCollaborateur) return;
        base.compter(touches).then(
          (comptes) => mettreAJour((etat) => ({ comptesParModule: { ...etat.comptesParModule, ...comptes } })),
          // The former counts stay until the next successful read.
          () => undefined,
        );
      }),
    [base, mettreAJour],
  );

  // Filled below once the context exists; the navigation reads it when a screen opens.
  const contexteRef = useRef<ContexteRacine | null>(null);
  const apresOuverture = useCallback(
    (ecran: CleEcran) => {
      const contexte = contexteRef.current;
      if (!contexte) return;
      chargerALOuverture(ecran, contexte, base);
      ecransBranches[ecran]?.aLOuverture?.(contexte);
    },
    [base],
  );
  const navigation = useNavigation({ lireEtat, mettreAJour, compterFiches, apresOuverture });
  const cadre = useCadre({ etat, lireEtat, mettreAJour, titreEnTete: references.titreEnTete });

  const demarrer = useCallback(async () => {
    mettreAJour(await demarrerApplication(base));
  }, [base, mettreAJour]);

  // The start-up runs once for the page, even when strict mode mounts twice.
  const demarre = useRef(false);
  useEffect(() => {
    if (demarre.current) return;
    demarre.current = true;
    void demarrer();
  }, [demarrer]);

  // A collaborator's page gets every file from the owner's computer, which the phone may
  // lose at any moment: once its first screen is shown, it fetches the others ahead.
  // The owner's computer reads them from the program itself when they are needed.
  useEffect(() => {
    if (!etat.applicationChargee || !pageServieParMaitre()) return;
    return demarrerPrechargement(prechargerDifferes);
  }, [etat.applicationChargee]);

  const session = useSessionRacine({ etat, lireEtat, mettreAJour, references, base, compterFiches });
  // Made once: the synthesis keeps its one-run-at-a-time guard across renders.
  const documents = useMemo(() => operationsDocumentsShell({ lireEtat, mettreAJour }), [lireEtat, mettreAJour]);
  const partage = useCyclePartage({ etat, lireEtat, mettreAJour, cycleWifiEnCours: references.cycleWifiEnCours });
  const collaborateur = useCollaborateur({
    lireEtat,
    mettreAJour,
    actif: etat.modeCollaborateur && etat.jetonSession !== '' && etat.utilisateurCourant !== null,
  });
  const operations: OperationsRacine = {
    ...documents,
    ...collaborateur,
    creerProprietaire: session.creerProprietaire,
    verrouillerOuDeconnecter: session.verrouillerOuDeconnecter,
    relireComptes: session.relireComptes,
    quitterModeCollaborateur: session.quitterModeCollaborateur,
    passerModeCollaborateur: session.passerModeCollaborateur,
    synchroniserPosteMaitre: partage.synchroniserPosteMaitre,
    deciderDemandeRejoindre: partage.deciderDemandeRejoindre,
    horsCyclePartage: partage.exclusif,
    ...operationsSynchro(() => contexteRef.current as ContexteRacine),
  };

  const onConnecteWifi = useCallback(
    (reponse: ReponseWifi) => {
      const session = lireSessionOuverte(reponse);
      if (!session) return;
      oublierDeconnexion();
      references.derniereActivite.current = Date.now();
      mettreAJour({
        jetonSession: session.token,
        enLigne: true,
        utilisateurCourant: session.compte,
        messageSession: '',
        ...(session.structure ? { structureCourante: completerStructure(session.structure) } : {}),
        ...repriseDuCompte(session.compte),
        conflitsReportes: false,
        ecranCourant: 'accueil',
      });
      void contexteRef.current?.operations.rafraichirSnapshotCollaborateur(session.token);
    },
    [mettreAJour, references.derniereActivite],
  );

  const onConnecte = useCallback(
    (compte: Compte) => {
      ecrireSessionUid(compte.id);
      references.derniereActivite.current = Date.now();
      // Conflicts put off before the lock come back after it.
      mettreAJour({ utilisateurCourant: compte, verrouille: false, raisonVerrouillage: '', ecranCourant: 'accueil', conflitsReportes: false });
    },
    [mettreAJour, references.derniereActivite],
  );

  const permissions = useMemo(() => permissionsDuRole(etat.utilisateurCourant?.role), [etat.utilisateurCourant]);
  const contexte: ContexteRacine = {
    etat,
    lireEtat,
    mettreAJour,
    references,
    permissions,
    moduleCourant: moduleParId(etat.moduleCourant),
    demandesAdhesion: etat.etatServeurWifi.demandes ?? [],
    ouvrirModule: navigation.ouvrirModule,
    allerEcran: navigation.allerEcran,
    declencherRetour,
    compterFiches,
    onConnecteWifi,
    onConnecte,
    basculerTheme: cadre.basculerTheme,
    operations,
  };
  contexteRef.current = contexte;

  return choisirVue(contexte, demarrer, navigation);
}

function VueCompacte({ contexte, children }: { contexte: ContexteRacine; children: ReactNode }) {
  return (
    <div className="talmor-shell talmor-shell-compact">
      <EnTeteCompacte titreRef={contexte.references.titreEnTete} />
      <BarriereErreur quoi="cet écran">{children}</BarriereErreur>
    </div>
  );
}

function choisirVue(
  contexte: ContexteRacine,
  demarrer: () => Promise<void>,
  navigation: ReturnType<typeof useNavigation>,
): ReactNode {
  const { etat } = contexte;
  if (!etat.applicationChargee) {
    if (etat.echecDemarrage) return <ChargementEchoue detail={etat.echecDemarrage.detail} onReessayer={demarrer} />;
    return <div style={{ padding: 24 }}>Chargement de {configApplication.nom}...</div>;
  }
  if (etat.modeCollaborateur && !etat.utilisateurCourant) {
    return <VueCompacte contexte={contexte}>{vueRejoindreEquipe(contexte)}</VueCompacte>;
  }
  if (!etat.utilisateurCourant) {
    return <VueCompacte contexte={contexte}>{vueAssistantInitialisation(contexte)}</VueCompacte>;
  }
  if (etat.verrouille && !etat.modeCollaborateur) {
    return <VueCompacte contexte={contexte}>{vueDeverrouillage(contexte)}</VueCompacte>;
  }
  return <CadreApplication contexte={contexte} navigation={navigation} />;
}
