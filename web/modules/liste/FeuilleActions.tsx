// The phone list's action sheet for one record.
import { libelleEnregistrement } from '../../documents';
import type { FicheModule } from '../../foundation/modules/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface Proprietes {
  fiche: FicheModule;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  fermer: () => void;
  onOuvrir: (fiche: FicheModule) => void;
  onModifier: (fiche: FicheModule) => void;
  onSupprimer: (fiche: FicheModule) => void;
  onApercu: (fiche: FicheModule) => void;
  onImprimer: (fiche: FicheModule) => void;
}

export function FeuilleActions({ fiche, peutEcrire, peutSupprimer, fermer, onOuvrir, onModifier, onSupprimer, onApercu, onImprimer }: Proprietes) {
  const libelle = libelleEnregistrement(fiche);
  const puis = (action: (fiche: FicheModule) => void) => () => {
    fermer();
    action(fiche);
  };
  return (
    <div
      className="talmor-modal-backdrop"
      role="dialog"
      aria-modal="true"
      aria-label={`Actions — ${libelle}`}
      onClick={(evenement) => {
        if (evenement.target === evenement.currentTarget) fermer();
      }}
    >
      <div className="talmor-modal-sheet talmor-action-sheet">
        <div className="talmor-drawer-bar">
          <button type="button" className="talmor-drawer-bar-btn talmor-btn-compact" onClick={fermer}>
            {afficherIcone('chevron-gauche', 16)}
            Retour
          </button>
          <span className="talmor-drawer-bar-title" title={libelle}>
            {libelle}
          </span>
          <button type="button" className="talmor-drawer-bar-btn talmor-btn-compact" onClick={fermer}>
            {afficherIcone('fermer', 16)}
            Fermer
          </button>
        </div>
        <div className="talmor-action-sheet-list">
          <button type="button" className="talmor-menu-item" onClick={() => onOuvrir(fiche)}>
            {afficherIcone('apercu')}
            {' Ouvrir la fiche détaillée'}
          </button>
          {peutEcrire && (
            <button type="button" className="talmor-menu-item" onClick={puis(onModifier)}>
              {afficherIcone('crayon')}
              {" Modifier l'enregistrement"}
            </button>
          )}
          <button type="button" className="talmor-menu-item" onClick={puis(onApercu)}>
            {afficherIcone('exporter')}
            {' Aperçu & PDF A4'}
          </button>
          <button type="button" className="talmor-menu-item" onClick={puis(onImprimer)}>
            {afficherIcone('imprimer')}
            {' Imprimer A4'}
          </button>
          {peutSupprimer && (
            <button type="button" className="talmor-menu-item destructif" onClick={puis(onSupprimer)}>
              {afficherIcone('corbeille')}
              {' Supprimer'}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
