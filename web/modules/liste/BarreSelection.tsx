// The bar shown while records are ticked, with the bulk actions.
interface Proprietes {
  nombre: number;
  peutSupprimer: boolean;
  onSupprimer: () => void;
}

export function BarreSelection({ nombre, peutSupprimer, onSupprimer }: Proprietes) {
  if (nombre === 0) return null;
  return (
    <div className="talmor-selection-bar talmor-no-print" data-testid="barre-selection">
      {peutSupprimer && (
        <button type="button" className="talmor-btn destructif" onClick={onSupprimer}>
          {`Supprimer (${nombre})`}
        </button>
      )}
    </div>
  );
}
