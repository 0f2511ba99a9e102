// The list's header: the module's name, the count line and the tools drawer.
import type { ReactNode } from 'react';
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface Proprietes {
  titre: string;
  ligneCompte: string;
  outilsOuverts: boolean;
  basculerOutils: () => void;
  /** Buttons shown beside the drawer toggle (phone-only actions). */
  actions?: ReactNode;
  /** The drawer's items, in order. */
  children: ReactNode;
}

export function EnTeteListe({ titre, ligneCompte, outilsOuverts, basculerOutils, actions, children }: Proprietes) {
  return (
    <div className="talmor-mod-hdr">
      <div className="talmor-mod-hdr-titres">
        <h2 className="talmor-mod-title">{titre}</h2>
        <p className="talmor-mod-count" data-testid="ligne-compte">
          {ligneCompte}
        </p>
      </div>
      <div className="talmor-mod-tools-wrap talmor-no-print">
        {actions}
        <button
          type="button"
          className={`talmor-btn talmor-mod-tools-toggle${outilsOuverts ? ' primaire' : ''}`}
          aria-expanded={outilsOuverts}
          onClick={basculerOutils}
        >
          {afficherIcone('parametres')}
          {` Outils ${outilsOuverts ? '▴' : '▾'}`}
        </button>
        <div className={`talmor-mod-tools-drawer${outilsOuverts ? ' ouvert' : ''}`}>
          {children}
        </div>
      </div>
    </div>
  );
}
