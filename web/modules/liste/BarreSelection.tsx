// The bar shown while records are ticked, with the bulk actions.
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface Proprietes {
  nombre: number;
  peutSupprimer: boolean;
  onSupprimer: () => void;
  onApercu: () => void;
  onImprimer: () => void;
}

export function BarreSelection({ nombre, peutSupprimer, onSupprimer, onApercu, onImprimer }: Proprietes) {
  if (nombre === 0) return null;
  return (
    <div className="talmor-selection-bar talmor-no-print" data-testid="barre-selection">
      {peutSupprimer && (
        <button type="button" className="talmor-btn destructif" onClick={onSupprimer}>
          {afficherIcone('corbeille')}
          {`Supprimer (${nombre})`}
        </button>
      )}
      <button type="button" className="talmor-btn primaire" onClick={onApercu}>
        {afficherIcone('apercu')}
        {` PDF / Imprimer la sélection (${nombre})`}
      </button>
      <button type="button" className="talmor-btn" onClick={onImprimer}>
        {afficherIcone('imprimer')}
        {' Imprimer'}
      </button>
    </div>
  );
}
