import type { ChangeEvent } from 'react';
import type { Structure } from '../../foundation/store/types';
import { BoutonFichier } from '../../interface/BoutonFichier';
import type { CleDrapeauVisuel, CleVisuel } from './visuel';
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface LigneVisuel {
  bouton: string;
  image: CleVisuel;
  case: string;
  drapeau: CleDrapeauVisuel;
  alt: string;
  largeurMax: number;
}

const LIGNES: readonly LigneVisuel[] = [
  { bouton: 'Importer mon logo', image: 'logoDataUrl', case: 'Afficher mon logo sur les PDF', drapeau: 'afficherLogo', alt: 'Aperçu logo', largeurMax: 80 },
  { bouton: 'Importer ma signature', image: 'signatureDataUrl', case: 'Apposer ma signature', drapeau: 'apposerSignature', alt: 'Aperçu signature', largeurMax: 80 },
  { bouton: 'Importer mon cachet', image: 'cachetDataUrl', case: 'Apposer mon cachet', drapeau: 'apposerCachet', alt: 'Aperçu cachet', largeurMax: 44 },
];

interface Proprietes {
  structure: Structure;
  onImporter: (image: CleVisuel, drapeau: CleDrapeauVisuel, evenement: ChangeEvent<HTMLInputElement>) => void;
  onDrapeau: (drapeau: CleDrapeauVisuel, valeur: boolean) => void;
  onRetourManuscrit: () => void;
}

export function BlocVisuels({ structure, onImporter, onDrapeau, onRetourManuscrit }: Proprietes) {
  return (
    <div id="param-visuels" className="talmor-card">
      <h3 style={{ marginTop: 0 }}>Logo, signature et cachet client sur vos documents A4 (NRM-17)</h3>
      <div style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
        {LIGNES.map((ligne) => {
          const image = structure[ligne.image];
          return (
            <div key={ligne.image} style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 10 }}>
              <BoutonFichier
                accept="image/png,image/jpeg,image/webp"
                testId={`importer-${ligne.image}`}
                onChange={(e) => onImporter(ligne.image, ligne.drapeau, e)}
              >
                {afficherIcone('importer', 16)}
                {ligne.bouton}
              </BoutonFichier>
              <label style={{ display: 'inline-flex', alignItems: 'center', gap: 6 }}>
                <input
                  type="checkbox"
                  className="talmor-checkbox"
                  checked={structure[ligne.drapeau] === true}
                  onChange={(e) => onDrapeau(ligne.drapeau, e.target.checked)}
                />
                {ligne.case}
              </label>
              {image && (
                <img
                  src={image}
                  alt={ligne.alt}
                  style={{
                    height: 34,
                    maxWidth: ligne.largeurMax,
                    objectFit: 'contain',
                    background: '#fff',
                    border: '1px solid var(--talmor-border)',
                    borderRadius: 4,
                    padding: 2,
                  }}
                />
              )}
            </div>
          );
        })}
      </div>
      <div style={{ marginTop: 12 }}>
        <button type="button" className="talmor-btn" onClick={onRetourManuscrit}>
          Retour au manuscrit
        </button>
      </div>
    </div>
  );
}
