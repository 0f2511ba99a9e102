// The bar above the list: search box, status filter and the add button.
import type { DescripteurModule } from '../../foundation/modules/types';
import { champStatut } from '../../foundation/modules/fiche';
import { TOUS_STATUTS } from './recherche';

interface Proprietes {
  config: DescripteurModule;
  recherche: string;
  onRecherche: (texte: string) => void;
  filtreStatut: string;
  onFiltreStatut: (statut: string) => void;
  peutEcrire: boolean;
  onAjouter: () => void;
}

export function BarreListe({ config, recherche, onRecherche, filtreStatut, onFiltreStatut, peutEcrire, onAjouter }: Proprietes) {
  const options = champStatut(config)?.options ?? [];
  return (
    <div className="talmor-list-bar talmor-no-print">
      <input
        type="search"
        className="talmor-input"
        placeholder="Rechercher…"
        aria-label={`Rechercher dans ${config.nom}`}
        value={recherche}
        onChange={(evenement) => onRecherche(evenement.target.value)}
      />
      {options.length > 0 && (
        <select
          className="talmor-select"
          aria-label="Filtrer par statut"
          value={filtreStatut}
          onChange={(evenement) => onFiltreStatut(evenement.target.value)}
        >
          <option value={TOUS_STATUTS}>Tous</option>
          {options.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      )}
      {peutEcrire && (
        <button type="button" className="talmor-btn-add" aria-label={`Ajouter ${config.objetCentral}`} onClick={onAjouter}>
          +
        </button>
      )}
    </div>
  );
}
