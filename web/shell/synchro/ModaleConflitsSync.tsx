// The dialog that settles pending sync conflicts one at a time, over the main
// shell, while the root's list holds any.
import { useState } from 'react';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { enteteColonne, lignesConflit, nomModuleConflit, titreConflits } from './lignesConflit';
import type { ChoixConflit } from '../services/synchro/reglementConflit';

export interface ProprietesModaleConflits {
  conflits: readonly ConflitSynchronisation[];
  /** The root's word on the last choice (a refusal, an entry set aside); none when empty. */
  message?: string;
  onResoudre: (conflit: ConflitSynchronisation, choix: ChoixConflit) => Promise<void>;
  onFermer: () => void;
}

const styleDifference = { background: 'rgba(217, 119, 6, 0.12)', fontWeight: 600 };

export function ModaleConflitsSync({ conflits, message, onResoudre, onFermer }: ProprietesModaleConflits) {
  const [occupe, setOccupe] = useState(false);
  const conflit = conflits[0];
  if (!conflit) return null;

  const resoudre = async (choix: ChoixConflit) => {
    if (occupe) return;
    setOccupe(true);
    try {
      await onResoudre(conflit, choix);
    } catch {
      // The conflict stays first in the list; the root reports resolutions itself.
    } finally {
      setOccupe(false);
    }
  };

  return (
    <div
      className="talmor-modal-backdrop"
      role="dialog"
      aria-modal="true"
      aria-label="Résolution de conflit de synchronisation"
      data-testid="modal-conflits-sync"
    >
      <div className="talmor-modal-sheet talmor-conflit-sheet" style={{ maxWidth: 680 }} aria-busy={occupe}>
        <div className="talmor-conflit-entete">
          <div>
            <h3 style={{ margin: 0 }}>{titreConflits(conflits.length)}</h3>
            <div className="talmor-conflit-sous-titre">
              Module : <strong>{nomModuleConflit(conflit)}</strong> · Fiche <code>{String(conflit.id).slice(0, 12)}</code> ·{' '}
              <span className="talmor-badge orange">
                {conflit.source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)'}
              </span>
            </div>
          </div>
          <button type="button" className="talmor-btn" disabled={occupe} onClick={onFermer} autoFocus>
            {afficherIcone('fermer', 16)}
            Reporter
          </button>
        </div>
        <p className="talmor-conflit-explication">
          Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à
          conserver : aucune donnée n'est écrasée silencieusement.
        </p>
        <div className="talmor-table-wrap">
          <table className="talmor-table">
            <thead>
              <tr>
                <th>Champ</th>
                <th data-supprimee={conflit.supprimee === 'local' || undefined}>{enteteColonne(conflit, 'local')}</th>
                <th data-supprimee={conflit.supprimee === 'distant' || undefined}>{enteteColonne(conflit, 'distant')}</th>
              </tr>
            </thead>
            <tbody>
              {lignesConflit(conflit).map((ligne) => (
                <tr key={ligne.cle} style={ligne.differente ? styleDifference : undefined} data-difference={ligne.differente || undefined}>
                  <td>{ligne.libelle}</td>
                  <td>{ligne.local}</td>
                  <td>{ligne.distant}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <div className="talmor-form-actions talmor-conflit-actions">
          {/* In the footer that stays in view: a refusal shows where the choice was made, however long the comparison. */}
          {message ? (
            <p className="talmor-error" role="alert" data-testid="conflit-message">
              {message}
            </p>
          ) : null}
          <button type="button" className="talmor-btn" disabled={occupe} data-testid="conflit-prendre-distant" onClick={() => void resoudre('distant')}>
            {afficherIcone('importer', 16)}
            Prendre la version distante
          </button>
          <button
            type="button"
            className="talmor-btn primaire"
            disabled={occupe}
            data-testid="conflit-garder-local"
            onClick={() => void resoudre('local')}
          >
            {afficherIcone('check', 16)}
            Garder ma version locale
          </button>
        </div>
      </div>
    </div>
  );
}
