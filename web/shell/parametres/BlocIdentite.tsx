import type { FormEvent } from 'react';
import { libelleOptionPays, paysDisponibles } from '../../foundation/pays/pays';
import type { Structure } from '../../foundation/store/types';
import { structureAvecPays } from '../services/parametres/identite';

interface Proprietes {
  structure: Structure;
  /** Edits the identity in memory; only the submit and the visuals store it. */
  onEditer: (structure: Structure) => void;
  onEnregistrer: () => void;
}

type CleTexte = 'nomOrganisme' | 'villeSignature' | 'signataireFonction' | 'signataireNom' | 'mentionsDroite';

export function BlocIdentite({ structure, onEditer, onEnregistrer }: Proprietes) {
  const editer = (cle: CleTexte) => (e: { target: { value: string } }) => onEditer({ ...structure, [cle]: e.target.value });
  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    onEnregistrer();
  };
  return (
    <form id="param-identite" className="talmor-card" onSubmit={soumettre}>
      <h2 style={{ marginTop: 0 }}>Identité de votre entreprise et documents A4</h2>
      <div className="talmor-form-grid">
        <div className="talmor-field" data-mob-col="full">
          <label htmlFor="st-org">Entreprise *</label>
          <input id="st-org" className="talmor-input" data-testid="param-nom-org" value={structure.nomOrganisme ?? ''} onChange={editer('nomOrganisme')} />
        </div>
        <div className="talmor-field" data-mob-col="full">
          <label htmlFor="st-pays">Pays &amp; devise</label>
          <select id="st-pays" className="talmor-select" value={structure.paysCode} onChange={(e) => onEditer(structureAvecPays(structure, e.target.value))}>
            {paysDisponibles.map((pays) => (
              <option key={pays.code} value={pays.code}>
                {libelleOptionPays(pays)}
              </option>
            ))}
          </select>
        </div>
        <div className="talmor-field court" data-mob-col="half">
          <label htmlFor="st-ville">Ville signature</label>
          <input id="st-ville" className="talmor-input" value={structure.villeSignature ?? ''} onChange={editer('villeSignature')} />
        </div>
        <div className="talmor-field court" data-mob-col="half">
          <label htmlFor="st-fct">Fonction</label>
          <input id="st-fct" className="talmor-input" value={structure.signataireFonction ?? ''} onChange={editer('signataireFonction')} />
        </div>
        <div className="talmor-field" data-mob-col="full">
          <label htmlFor="st-nom">Signataire</label>
          <input id="st-nom" className="talmor-input" value={structure.signataireNom ?? ''} onChange={editer('signataireNom')} />
        </div>
        <div className="talmor-field" data-mob-col="full">
          <label htmlFor="st-mentions">Mentions en-tête A4</label>
          <textarea id="st-mentions" className="talmor-textarea" value={structure.mentionsDroite ?? ''} onChange={editer('mentionsDroite')} />
        </div>
      </div>
      <div className="talmor-form-actions">
        <button type="submit" className="talmor-btn primaire" data-testid="btn-sauver-structure">
          Enregistrer l'identité
        </button>
      </div>
    </form>
  );
}
