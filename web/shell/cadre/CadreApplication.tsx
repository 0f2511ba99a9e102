// The main frame around the current screen, its children in this order:
// banners, header, "Modules" drawer, the layout row (side bar and main area),
// the dialogs, the "Plus" drawer and the bottom bar.
import { vueBanniereCollaborateur } from '../ecrans/branchementsCollaborateur';
import { ecransBranches, vueBanniereDemandes, vueModaleSauvegarde, vueVisualiseurDocument } from '../ecrans/ecransBranches';
import { banniereConflits, modaleConflits } from '../synchro/branchementsSynchro';
import { BarriereErreur } from '../../interface/erreurs/BarriereErreur';
import { ModaleProtectionNavigation } from '../navigation/ModaleProtectionNavigation';
import { registreEcrans } from '../navigation/registreEcrans';
import { ecranPermis, type useNavigation } from '../navigation/useNavigation';
import type { ContexteRacine } from '../etat/contexteRacine';
import { BarreContextuelle, BarreLaterale, BarreNavigationBas } from './Barres';
import { EnTeteApplication } from './EnTeteApplication';
import type { SituationMenus } from './entreesMenus';
import { TiroirModules, TiroirPlus } from './TiroirMenu';

interface Proprietes {
  contexte: ContexteRacine;
  navigation: Pick<ReturnType<typeof useNavigation>, 'continuerSaisie' | 'quitterSansEnregistrer'>;
}

export function CadreApplication({ contexte, navigation }: Proprietes) {
  const { etat, mettreAJour } = contexte;
  const situation: SituationMenus = {
    ecranCourant: etat.ecranCourant,
    moduleCourant: etat.moduleCourant,
    modeCollaborateur: etat.modeCollaborateur,
    permissions: contexte.permissions,
  };
  const descripteur = registreEcrans[etat.ecranCourant];
  // Screens behind a right never render without it, whatever names them.
  const ecran = ecranPermis(etat, etat.ecranCourant) ? ecransBranches[etat.ecranCourant] : null;
  return (
    <div className="talmor-shell">
      {etat.modeCollaborateur ? vueBanniereCollaborateur(contexte) : vueBanniereDemandes(contexte)}
      {!etat.modeCollaborateur && banniereConflits(contexte)}
      {etat.modeFormation && (
        <div className="talmor-banner-formation talmor-no-print" role="status">
          <span>Mode formation — Données fictives isolées</span>
          <button type="button" className="talmor-btn talmor-btn-compact" onClick={() => mettreAJour({ modeFormation: false })}>
            Revenir au mode opérationnel
          </button>
        </div>
      )}
      <EnTeteApplication contexte={contexte} />
      {etat.tiroirModulesOuvert && <TiroirModules contexte={contexte} situation={situation} />}
      <div className="talmor-layout">
        <BarreLaterale contexte={contexte} situation={situation} />
        <main className="talmor-main">
          {descripteur.afficherBarreContextuelle && <BarreContextuelle contexte={contexte} />}
          {/* Keyed by screen, so that opening another screen draws it afresh. */}
          <BarriereErreur
            key={`${etat.ecranCourant}:${etat.moduleCourant}`}
            quoi="cet écran"
            retour={etat.ecranCourant === 'accueil' ? undefined : { libelle: "Retour à l'accueil", action: () => contexte.allerEcran('accueil') }}
          >
            {ecran?.rendre(contexte)}
          </BarriereErreur>
        </main>
      </div>
      {modaleConflits(contexte)}
      {vueVisualiseurDocument(contexte)}
      {vueModaleSauvegarde(contexte)}
      {etat.navigationEnAttente && (
        <ModaleProtectionNavigation onContinuer={navigation.continuerSaisie} onQuitter={navigation.quitterSansEnregistrer} />
      )}
      {etat.tiroirPlusOuvert && <TiroirPlus contexte={contexte} situation={situation} />}
      <BarreNavigationBas contexte={contexte} situation={situation} />
    </div>
  );
}
