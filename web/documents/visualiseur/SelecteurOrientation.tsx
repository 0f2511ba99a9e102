import type { Orientation, TypeDocument } from '../modele/types';
import { orientationRecommandee } from '../page/metriques';

interface Proprietes {
  valeur: Orientation;
  typeDocument: TypeDocument;
  onChange: (orientation: Orientation) => void;
  compact?: boolean;
  testIdPrefix?: string;
}

const CHOIX: readonly [Orientation, string][] = [
  ['portrait', 'Portrait'],
  ['landscape', 'Paysage'],
];

/** The Portrait / Paysage choice of a document type; it keeps no state of its own. */
export function SelecteurOrientation({ valeur, typeDocument, onChange, compact = false, testIdPrefix = 'orientation' }: Proprietes) {
  const recommandee = orientationRecommandee(typeDocument) === 'landscape' ? 'Paysage' : 'Portrait';
  return (
    <div
      role="radiogroup"
      aria-label="Orientation du document A4 (impression et PDF)"
      data-testid={`${testIdPrefix}-selecteur`}
      style={{
        display: 'inline-flex',
        flexWrap: 'wrap',
        alignItems: 'center',
        gap: 6,
        padding: compact ? '3px 8px' : '5px 10px',
        borderRadius: 10,
        border: '1px solid var(--talmor-border)',
        background: 'var(--talmor-surface)',
      }}
    >
      <span style={{ fontSize: 12.5, fontWeight: 700, color: 'var(--talmor-text-muted)' }}>Orientation :</span>
      {CHOIX.map(([orientation, libelle]) => (
        <button
          key={orientation}
          type="button"
          role="radio"
          aria-checked={valeur === orientation}
          className={`talmor-btn talmor-btn-compact${valeur === orientation ? ' primaire' : ''}`}
          style={{ minHeight: compact ? 30 : 34 }}
          data-testid={`${testIdPrefix}-${orientation}`}
          onClick={() => onChange(orientation)}
        >
          {libelle}
        </button>
      ))}
      {!compact && <span style={{ fontSize: 12.5, color: 'var(--talmor-text-muted)' }}>(Recommandé : {recommandee})</span>}
    </div>
  );
}
