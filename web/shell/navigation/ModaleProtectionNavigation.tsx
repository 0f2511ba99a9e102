// Shown while a navigation waits behind an unsaved module form.
interface Proprietes {
  onContinuer(): void;
  onQuitter(): void;
}

export function ModaleProtectionNavigation({ onContinuer, onQuitter }: Proprietes) {
  return (
    <div
      className="talmor-modal-backdrop"
      role="dialog"
      aria-modal="true"
      aria-label="Quitter le formulaire en cours"
      data-testid="modal-protection-nav"
    >
      <div className="talmor-modal-sheet" style={{ maxWidth: 440 }}>
        <h3 style={{ marginTop: 0 }}>Modifications non enregistrées</h3>
        <p>
          Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou
          quitter sans enregistrer ?
        </p>
        <div className="talmor-form-actions">
          <button type="button" className="talmor-btn primaire" onClick={onContinuer} autoFocus>
            Continuer la saisie
          </button>
          <button type="button" className="talmor-btn destructif" onClick={onQuitter}>
            Quitter sans enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}
