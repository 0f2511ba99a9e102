// The select-all box and a row's box, shared by the phone list and the desktop table.
import type React from 'react';
import type { FicheModule } from '../../foundation/modules/types';
import { toutEstSelectionne } from './selection';

export interface ProprietesSelection {
  visibles: readonly FicheModule[];
  selection: readonly string[];
  onBasculerSelection: (id: string) => void;
  onToutSelectionner: () => void;
}

export function CaseToutSelectionner({ visibles, selection, onToutSelectionner }: ProprietesSelection) {
  return (
    <input
      type="checkbox"
      className="talmor-checkbox"
      aria-label="Tout sélectionner"
      checked={toutEstSelectionne(selection, visibles)}
      onChange={onToutSelectionner}
    />
  );
}

interface ProprietesCase {
  fiche: FicheModule;
  /** The first column's key: its raw value names the row for assistive technology. */
  premiereCle: string | undefined;
  coche: boolean;
  onBasculerSelection: (id: string) => void;
}

export function CaseSelection({ fiche, premiereCle, coche, onBasculerSelection }: ProprietesCase) {
  const brute = premiereCle === undefined ? undefined : fiche[premiereCle];
  const nom = brute === undefined || brute === null || String(brute).trim() === '' ? fiche.id : String(brute);
  return (
    <input
      type="checkbox"
      className="talmor-checkbox"
      aria-label={`Sélectionner ${nom}`}
      checked={coche}
      onChange={() => onBasculerSelection(fiche.id)}
    />
  );
}

/** Sort headers answer Enter and Space as a click does, so the keyboard sorts too. */
export function activerAuClavier(action: () => void) {
  return (evenement: React.KeyboardEvent) => {
    if (evenement.key !== 'Enter' && evenement.key !== ' ') return;
    evenement.preventDefault();
    action();
  };
}
