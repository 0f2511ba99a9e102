// Every account of the team with its state and the quick actions on it.
import type { Compte } from '../../foundation/secrets/compte';
import { libelleRole } from '../tableau/libelleRole';

interface Proprietes {
  comptes: readonly Compte[];
  /** Phone layout: the identifiant and the role go under the name, so that nothing scrolls sideways. */
  telephone: boolean;
  onRenouveler(compte: Compte): void;
  onBasculerAcces(compte: Compte): void;
}

export function TableComptesEquipe({ comptes, telephone, onRenouveler, onBasculerAcces }: Proprietes) {
  return (
    <div className="talmor-table-wrap" style={{ marginTop: 14 }}>
      <table className="talmor-table" data-testid="table-comptes-equipe">
        <thead>
          <tr>
            <th>Nom</th>
            {!telephone && <th>Identifiant</th>}
            {!telephone && <th>Rôle</th>}
            <th>Statut</th>
            <th>Action rapide</th>
          </tr>
        </thead>
        <tbody>
          {comptes.map((compte) => (
            <tr key={compte.id}>
              <td>
                {compte.nom_complet}
                {telephone && (
                  <small style={{ display: 'block', color: 'var(--talmor-text-muted)' }}>
                    {compte.identifiant} · {libelleRole(compte.role)}
                  </small>
                )}
              </td>
              {!telephone && <td>{compte.identifiant}</td>}
              {!telephone && <td>{libelleRole(compte.role)}</td>}
              <td>
                <span className={`talmor-badge ${compte.actif ? 'vert' : 'rouge'}`}>{compte.actif ? 'Actif' : 'Retiré'}</span>
              </td>
              <td>
                {compte.role === 'proprietaire' ? (
                  <span style={{ color: 'var(--talmor-text-muted)' }}>Patron</span>
                ) : (
                  <span style={{ display: 'flex', flexWrap: 'wrap', gap: 6 }}>
                    {compte.actif && (
                      <button type="button" className="talmor-btn talmor-btn-compact" aria-label={`Nouveau code pour ${compte.nom_complet}`} onClick={() => onRenouveler(compte)}>
                        Nouveau code
                      </button>
                    )}
                    <button
                      type="button"
                      className={`talmor-btn talmor-btn-compact${compte.actif ? ' destructif' : ''}`}
                      data-testid={`btn-retirer-collab-${compte.identifiant}`}
                      aria-label={`${compte.actif ? 'Retirer' : 'Réactiver'} ${compte.nom_complet}`}
                      onClick={() => onBasculerAcces(compte)}
                    >
                      {compte.actif ? 'Retirer' : 'Réactiver'}
                    </button>
                  </span>
                )}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
