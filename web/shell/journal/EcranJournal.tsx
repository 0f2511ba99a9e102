import type { EntreeJournal } from '../../foundation/journal/entree';
import { horodatageAffiche } from './journalAudit';
import { afficherIcone } from '../../interface/icones/afficherIcone';

export interface ProprietesEcranJournal {
  entrees: EntreeJournal[];
  resultatVerification: string;
  empreinteCopiee: string;
  telephone: boolean;
  onVerifier: () => void;
  onCopierEmpreinte: (entree: EntreeJournal) => void;
  /** Opens the journal document (preview, or direct printing); the buttons show only when given. */
  onOuvrirDocument?: (impressionDirecte: boolean) => void;
}

export function EcranJournal(props: ProprietesEcranJournal) {
  const { entrees, resultatVerification, empreinteCopiee, telephone, onOuvrirDocument } = props;
  const vide = entrees.length === 0;
  return (
    <section className="talmor-card" data-testid="ecran-journal">
      <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 10, marginBottom: 12 }}>
        <h2 style={{ margin: 0, whiteSpace: 'nowrap', fontSize: telephone ? 18 : 22, flex: '1 1 auto' }}>
          Journal d'audit SHA-256
        </h2>
        {onOuvrirDocument && (
          <>
            <button type="button" className="talmor-btn" data-testid="btn-pdf-journal" disabled={vide} onClick={() => onOuvrirDocument(false)}>
              {afficherIcone('apercu', 16)}
              Aperçu &amp; PDF A4
            </button>
            <button type="button" className="talmor-btn" data-testid="btn-imprimer-journal" disabled={vide} onClick={() => onOuvrirDocument(true)}>
              {afficherIcone('imprimer', 16)}
              Imprimer
            </button>
          </>
        )}
        <button type="button" className="talmor-btn primaire" data-testid="btn-verifier-journal" onClick={props.onVerifier}>
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {resultatVerification !== '' && (
        <p className="talmor-alert-info" data-testid="resultat-journal" role="status">
          {resultatVerification}
        </p>
      )}
      <div className="talmor-table-wrap">
        <table className="talmor-table">
          <thead>
            <tr>
              <th>Horodatage UTC</th>
              <th>Utilisateur</th>
              <th>Action</th>
              <th>Cible</th>
              <th className="centre">Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {entrees.map((entree) => (
              <LigneJournal key={entree.id} entree={entree} copiee={empreinteCopiee === entree.id} onCopier={props.onCopierEmpreinte} />
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}

function LigneJournal({ entree, copiee, onCopier }: { entree: EntreeJournal; copiee: boolean; onCopier: (e: EntreeJournal) => void }) {
  return (
    <tr>
      <td style={{ whiteSpace: 'nowrap' }}>{horodatageAffiche(entree.horodatage)}</td>
      <td>{entree.utilisateur}</td>
      <td>{entree.action}</td>
      <td>{entree.cible}</td>
      <td className="centre">
        <button
          type="button"
          className="talmor-btn talmor-btn-compact"
          data-testid="btn-copier-hash-journal"
          title={`Copier l'empreinte intégrale : ${entree.hash_courant}`}
          aria-label={`Copier l'empreinte intégrale : ${entree.hash_courant}`}
          style={{ fontSize: 12, minHeight: 30 }}
          onClick={() => onCopier(entree)}
        >
          <code>{String(entree.hash_courant ?? '').slice(0, 10)}</code> {copiee ? 'Copié' : afficherIcone('copier', 13)}
        </button>
      </td>
    </tr>
  );
}
