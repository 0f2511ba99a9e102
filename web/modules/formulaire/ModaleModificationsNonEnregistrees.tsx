// Asked before leaving a form with unsaved changes: go on typing, drop the changes,
// or save them first.
import { useEffect, useRef } from 'react';

interface Proprietes {
  onContinuer: () => void;
  onAbandonner: () => void;
  onEnregistrer: () => void;
}

export function ModaleModificationsNonEnregistrees({ onContinuer, onAbandonner, onEnregistrer }: Proprietes) {
  const premierBouton = useRef<HTMLButtonElement>(null);
  // The keyboard lands on the harmless choice.
  useEffect(() => premierBouton.current?.focus(), []);
  return (
    <div className="talmor-modal-backdrop" role="dialog" aria-modal="true" aria-label="Modifications non enregistrées">
      <div className="talmor-modal-sheet" style={{ maxWidth: 460 }}>
        <h3 style={{ marginTop: 0 }}>Modifications non enregistrées</h3>
        <p>
          Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos
          modifications ?
        </p>
        <div className="talmor-form-actions">
          <button ref={premierBouton} type="button" className="talmor-btn" onClick={onContinuer}>
            Continuer la saisie
          </button>
          <button type="button" className="talmor-btn destructif" onClick={onAbandonner}>
            Abandonner
          </button>
          <button type="button" className="talmor-btn primaire" onClick={onEnregistrer}>
            Enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}
