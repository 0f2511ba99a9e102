// A text field of the wizard's second step, carrying the module forms' layout hints.
import type { CSSProperties } from 'react';

export interface ProprietesChampAgence {
  id: string;
  libelle: string;
  /** Share of its row in percent. */
  ratio: number;
  profil: 'etendu' | 'modere' | 'genereux';
  ligne: number;
  court?: boolean;
  valeur: string;
  onChange: (valeur: string) => void;
}

export function ChampAgence({ id, libelle, ratio, profil, ligne, court, valeur, onChange }: ProprietesChampAgence) {
  return (
    <div
      className={court ? 'talmor-field court' : 'talmor-field'}
      data-ratio-pct={ratio}
      data-profil-largeur={profil}
      data-ligne-form={ligne}
      style={{ '--talmor-ratio': ratio } as CSSProperties}
    >
      <label htmlFor={id}>{libelle}</label>
      <input id={id} className="talmor-input" value={valeur} onChange={(e) => onChange(e.target.value)} />
    </div>
  );
}
