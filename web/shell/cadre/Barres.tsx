// The side bar (tablets and desktops), the phone context bar and the phone
// bottom bar.
import type { ContexteRacine } from '../etat/contexteRacine';
import { registreEcrans } from '../navigation/registreEcrans';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { allerVers } from './allerVers';
import { entreesBarreBas, entreesBarreLaterale, type SituationMenus } from './entreesMenus';
import { PointMaj } from './PointMaj';

interface Proprietes {
  contexte: ContexteRacine;
  situation: SituationMenus;
}

export function BarreLaterale({ contexte, situation }: Proprietes) {
  const { etat } = contexte;
  return (
    <aside className={`talmor-sidebar${etat.barreLateraleRepliee ? ' replie' : ''}`} aria-label="Navigation principale">
      {entreesBarreLaterale(situation).map((entree) => (
        <button
          key={entree.cle}
          type="button"
          className={`talmor-nav-btn${entree.actif ? ' actif' : ''}`}
          data-testid={entree.testId}
          title={entree.infobulle}
          aria-current={entree.actif ? 'page' : undefined}
          onClick={() => allerVers(contexte, entree.destination)}
        >
          {afficherIcone(entree.icone, 18)}
          {entree.texteCourt === undefined ? (
            <span className="nav-label">{entree.texte}</span>
          ) : (
            <>
              <span className="nav-label-full">{entree.texte}</span>
              <span className="nav-label-short">{entree.texteCourt}</span>
            </>
          )}
          {entree.pointMaj && <PointMaj visible={etat.rappelMajVisible} />}
        </button>
      ))}
    </aside>
  );
}

export function BarreContextuelle({ contexte }: { contexte: ContexteRacine }) {
  const descripteur = registreEcrans[contexte.etat.ecranCourant];
  return (
    <div className="talmor-ctx-bar talmor-no-print" data-testid="barre-contextuelle-ecran">
      <button type="button" className="talmor-ctx-back" data-testid="btn-retour-contextuel" onClick={contexte.declencherRetour}>
        {afficherIcone('chevron-gauche', 18)} Retour
      </button>
      <span className="talmor-ctx-title">{descripteur.titreDefaut}</span>
      {descripteur.afficherBoutonAccueil ? (
        <button
          type="button"
          className="talmor-ctx-end"
          data-testid="btn-accueil-contextuel"
          onClick={() => contexte.allerEcran('accueil', true)}
        >
          {afficherIcone('accueil', 16)} Accueil
        </button>
      ) : (
        <span style={{ width: 56 }} aria-hidden="true" />
      )}
    </div>
  );
}

export function BarreNavigationBas({ contexte, situation }: Proprietes) {
  const { etat, mettreAJour } = contexte;
  const descripteur = registreEcrans[etat.ecranCourant];
  const cachee = !descripteur.afficherBarreInferieure || (etat.ecranCourant === 'module' && etat.vueModule !== 'liste');
  return (
    <nav
      className={`talmor-bottom-nav${cachee ? ' talmor-bnav-hidden' : ''}`}
      aria-label="Navigation mobile"
      data-testid="barre-navigation-bas"
    >
      {entreesBarreBas(situation).map((entree) => (
        <button
          key={entree.cle}
          type="button"
          className={`talmor-nav-btn${entree.actif ? ' actif' : ''}`}
          aria-current={entree.actif ? 'page' : undefined}
          onClick={() => allerVers(contexte, entree.destination)}
        >
          {afficherIcone(entree.icone, 20)}
          <span className="nav-label">{entree.texte}</span>
        </button>
      ))}
      <button
        type="button"
        className={`talmor-nav-btn${etat.tiroirPlusOuvert ? ' actif' : ''}`}
        data-testid="btn-nav-plus"
        aria-expanded={etat.tiroirPlusOuvert}
        onClick={() => mettreAJour((courant) => ({ tiroirPlusOuvert: !courant.tiroirPlusOuvert, tiroirModulesOuvert: false }))}
      >
        {afficherIcone('bouton-plus', 20)}
        <span className="nav-label">Plus</span>
      </button>
    </nav>
  );
}
