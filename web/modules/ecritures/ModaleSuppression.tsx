// The question asked before any deletion.
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface Proprietes {
  libelle: string;
  /** Why the last attempt failed; the question stays open so the user can try again. */
  erreur: string;
  enCours: boolean;
  annuler: () => void;
  confirmer: () => void;
}

export function ModaleSuppression({ libelle, erreur, enCours, annuler, confirmer }: Proprietes) {
  return (
    <div className="talmor-modal-backdrop" role="dialog" aria-modal="true" aria-label="Confirmer la suppression">
      <div className="talmor-modal-sheet" style={{ maxWidth: 460 }}>
        <h3>Confirmer la suppression</h3>
        <p>
          Voulez-vous supprimer définitivement <strong>{libelle}</strong> ? Cette opération est enregistrée dans le journal
          d'audit SHA-256.
        </p>
        {erreur !== '' && (
          <p className="talmor-error" role="alert">
            {erreur}
          </p>
        )}
        <div className="talmor-form-actions">
          <button type="button" className="talmor-btn" onClick={annuler}>
            Annuler
          </button>
          <button type="button" className="talmor-btn destructif" onClick={confirmer} disabled={enCours} aria-busy={enCours}>
            {afficherIcone('corbeille')}
            {' Confirmer la suppression'}
          </button>
        </div>
      </div>
    </div>
  );
}
