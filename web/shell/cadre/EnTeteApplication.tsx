// The main frame's header: Back (tablets), the drawer's menu button (below
// desktop), the side-bar toggle (desktop), the logos and the title; on the
// right the theme, settings and lock buttons.
import { LogoApplication, LogoEditeur, TitreEnTete } from './EnTeteCompacte';
import type { ContexteRacine } from '../etat/contexteRacine';
import { afficherIcone } from '../../interface/icones/afficherIcone';

export function EnTeteApplication({ contexte }: { contexte: ContexteRacine }) {
  const { etat, mettreAJour, permissions } = contexte;
  const collaborateur = etat.modeCollaborateur;
  const identifiant = etat.utilisateurCourant?.identifiant ?? '';
  const basculerTiroirModules = () =>
    mettreAJour((courant) => ({ tiroirModulesOuvert: !courant.tiroirModulesOuvert, tiroirPlusOuvert: false }));
  return (
    <header className="talmor-header">
      <div className="talmor-header-gauche">
        {etat.ecranCourant !== 'accueil' && (
          <button
            type="button"
            className="talmor-btn talmor-tablet-only talmor-hdr-back-btn"
            data-testid="btn-retour-header"
            aria-label="Retour"
            onClick={contexte.declencherRetour}
          >
            {afficherIcone('chevron-gauche', 18)}
          </button>
        )}
        <button
          type="button"
          className="talmor-btn talmor-hdr-menu-btn talmor-mobile-tablet-only"
          data-testid="bouton-menu-mobile"
          aria-label="Menu principal"
          aria-expanded={etat.tiroirModulesOuvert}
          onClick={basculerTiroirModules}
        >
          {afficherIcone('menu', 18)}
          <span className="talmor-header-menu-txt">Modules</span>
        </button>
        <button
          type="button"
          className="talmor-btn talmor-desktop-only talmor-hdr-toggle-btn"
          onClick={() => mettreAJour((courant) => ({ barreLateraleRepliee: !courant.barreLateraleRepliee }))}
        >
          {etat.barreLateraleRepliee ? 'Afficher menu' : 'Masquer menu'}
        </button>
        <LogoApplication />
        <LogoEditeur alternative="Logo officiel TALMOR" />
        <TitreEnTete titreRef={contexte.references.titreEnTete} />
      </div>
      <div className="talmor-header-droite">
        <button
          type="button"
          className="talmor-btn talmor-hide-phone talmor-hdr-icon-btn"
          data-testid="bouton-theme"
          aria-label="Changer de thème"
          onClick={contexte.basculerTheme}
        >
          {afficherIcone(etat.themeCourant === 'clair' ? 'mode-sombre' : 'mode-clair', 18)}
        </button>
        {permissions.peutGererParametres && !collaborateur && (
          <button
            type="button"
            className="talmor-btn talmor-hide-phone talmor-hdr-icon-btn"
            data-testid="bouton-parametres"
            aria-label="Paramètres"
            onClick={() => contexte.allerEcran('parametres')}
          >
            {afficherIcone('parametres', 18)}
          </button>
        )}
        <button
          type="button"
          className="talmor-btn talmor-hdr-lock-btn"
          data-testid="bouton-verrouiller"
          aria-label={collaborateur ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session'}
          title={`${collaborateur ? 'Déconnexion (' : 'Verrouiller ('}${identifiant})`}
          onClick={() => contexte.operations.verrouillerOuDeconnecter()}
        >
          {afficherIcone('cadenas', 18)}
        </button>
      </div>
    </header>
  );
}
