// The two drawers of phones and tablets: a bar with Back and Close, then
// sections of entries, then the display and session section.
import type { ContexteRacine } from '../etat/contexteRacine';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { allerVers } from './allerVers';
import { sectionsTiroirModules, sectionsTiroirPlus, type SectionMenu } from './entreesMenus';
import { PointMaj } from './PointMaj';

interface Libelles {
  sorte: 'modules' | 'plus';
  etiquette: string;
  titre: string;
  sectionSession: string;
  verrouiller: string;
}

function TiroirMenu({ contexte, sections, libelles }: { contexte: ContexteRacine; sections: SectionMenu[]; libelles: Libelles }) {
  const { etat, mettreAJour } = contexte;
  const fermer = () => mettreAJour({ tiroirModulesOuvert: false, tiroirPlusOuvert: false });
  const { sorte } = libelles;
  const themeClair = etat.themeCourant === 'clair';
  const suffixeTheme = sorte === 'modules' ? { 'data-testid': 'drawer-theme' } : {};
  return (
    <nav className={`talmor-menu-panel ${sorte}`} aria-label={libelles.etiquette} data-testid={`drawer-${sorte}`}>
      <div className="talmor-drawer-bar" data-testid={`barre-drawer-${sorte}`}>
        <button type="button" className="talmor-drawer-bar-btn talmor-btn-compact" data-testid={`retour-drawer-${sorte}`} onClick={fermer}>
          {afficherIcone('chevron-gauche', 16)} Retour
        </button>
        <span className="talmor-drawer-bar-title">{libelles.titre}</span>
        <button type="button" className="talmor-drawer-bar-btn talmor-btn-compact" data-testid={`fermer-drawer-${sorte}`} onClick={fermer}>
          {afficherIcone('fermer', 15)} Fermer
        </button>
      </div>
      {sections
        .filter((section) => section.entrees.length > 0)
        .map((section) => (
          <div key={section.libelle} className="talmor-menu-section">
            <div className="talmor-menu-section-lbl">{section.libelle}</div>
            {section.entrees.map((entree) => (
              <button
                key={entree.cle}
                type="button"
                className={`talmor-menu-item${entree.actif ? ' actif' : ''}`}
                data-testid={entree.testId}
                aria-current={entree.actif ? 'page' : undefined}
                onClick={() => allerVers(contexte, entree.destination)}
              >
                {afficherIcone(entree.icone, 18)}
                <span>{entree.texte}</span>
                {entree.pointMaj && <PointMaj visible={etat.rappelMajVisible} />}
              </button>
            ))}
          </div>
        ))}
      <div className="talmor-menu-section">
        <div className="talmor-menu-section-lbl">{libelles.sectionSession}</div>
        <button
          type="button"
          className="talmor-menu-item"
          {...suffixeTheme}
          onClick={() => mettreAJour({ themeCourant: themeClair ? 'sombre' : 'clair', tiroirModulesOuvert: false, tiroirPlusOuvert: false })}
        >
          {afficherIcone(themeClair ? 'mode-sombre' : 'mode-clair', 18)}
          <span>{themeClair ? 'Mode sombre' : 'Mode clair'}</span>
        </button>
        <button
          type="button"
          className="talmor-menu-item destructif"
          onClick={() => contexte.operations.verrouillerOuDeconnecter()}
        >
          {afficherIcone('cadenas', 18)}
          <span>{etat.modeCollaborateur ? 'Déconnexion Wi-Fi' : libelles.verrouiller}</span>
        </button>
      </div>
    </nav>
  );
}

export function TiroirModules({ contexte, situation }: { contexte: ContexteRacine; situation: Parameters<typeof sectionsTiroirModules>[0] }) {
  return (
    <TiroirMenu
      contexte={contexte}
      sections={sectionsTiroirModules(situation)}
      libelles={{
        sorte: 'modules',
        etiquette: 'Menu principal',
        titre: 'Modules',
        sectionSession: 'Session & Affichage',
        verrouiller: 'Verrouiller la session',
      }}
    />
  );
}

export function TiroirPlus({ contexte, situation }: { contexte: ContexteRacine; situation: Parameters<typeof sectionsTiroirPlus>[0] }) {
  return (
    <TiroirMenu
      contexte={contexte}
      sections={sectionsTiroirPlus(situation)}
      libelles={{
        sorte: 'plus',
        etiquette: 'Menu Plus',
        titre: 'Plus',
        sectionSession: 'Affichage & Session',
        verrouiller: 'Verrouiller',
      }}
    />
  );
}
