import type { Orientation, TypeDocument } from '../../documents/modele/types';
import type { PreferencesOrientation } from '../../documents/page/preferencesOrientation';
import { SelecteurOrientation } from '../../documents/visualiseur/SelecteurOrientation';

const LIGNES: readonly [TypeDocument, string][] = [
  ['fiche', 'Fiches individuelles'],
  ['liste', 'États récapitulatifs & tableaux'],
  ['vierge', 'Fiches vierges terrain (PDF)'],
];

interface Proprietes {
  orientations: PreferencesOrientation;
  onChanger: (type: TypeDocument, orientation: Orientation) => void;
  onReinitialiser: () => void;
}

export function BlocOrientation({ orientations, onChanger, onReinitialiser }: Proprietes) {
  return (
    <div id="param-orientation" className="talmor-card" data-testid="bloc-orientation-parametres">
      <h3 style={{ marginTop: 0 }}>Orientation par défaut des impressions et exports PDF</h3>
      <p style={{ color: 'var(--talmor-text-muted)', fontSize: 13.5 }}>
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez aussi la
        modifier à tout moment juste avant d'imprimer ou d'exporter.
      </p>
      <div style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
        {LIGNES.map(([type, libelle]) => (
          <div key={type} style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 10 }}>
            <strong style={{ minWidth: 260 }}>{libelle}</strong>
            <SelecteurOrientation
              valeur={orientations[type]}
              typeDocument={type}
              testIdPrefix={`param-orientation-${type}`}
              onChange={(orientation) => onChanger(type, orientation)}
            />
          </div>
        ))}
      </div>
      <div style={{ marginTop: 12 }}>
        <button type="button" className="talmor-btn" data-testid="btn-reset-orientation" onClick={onReinitialiser}>
          Rétablir les recommandations (Portrait / Paysage)
        </button>
      </div>
    </div>
  );
}
