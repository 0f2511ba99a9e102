// The team screen's first card: the sharing switch, the screen's message and
// the collaborators connected right now.
import type { EtatServeurWifi, ObjetWifi } from '../../foundation/lan-controle/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { libelleRole } from '../tableau/libelleRole';

interface Proprietes {
  etatServeurWifi: EtatServeurWifi;
  messageEquipe: string;
  basculementEnCours: boolean;
  /** Phone layout: role, device and time go under the name. */
  telephone: boolean;
  onBasculerPartage(): void;
  onRevoquerAppareil(token: string, libelle: string): void;
  /** The access-state document; its buttons show only when given. */
  onOuvrirDocument?: (impressionDirecte: boolean) => void;
}

export const messageDisqueEnEchec =
  "Le disque de cet ordinateur est plein ou défaillant : les saisies des collaborateurs attendent sur leurs téléphones et partiront dès qu'il pourra de nouveau enregistrer.";

const texte = (valeur: unknown) => (typeof valeur === 'string' ? valeur : '');
const deuxChiffres = (n: number) => String(n).padStart(2, '0');

/** A session's last activity as HH:MM:SS in the device's time. */
export function heureActivite(ms: unknown): string {
  if (typeof ms !== 'number' || !Number.isFinite(ms)) return '';
  const instant = new Date(ms);
  return `${deuxChiffres(instant.getHours())}:${deuxChiffres(instant.getMinutes())}:${deuxChiffres(instant.getSeconds())}`;
}

export function CartePartage({ etatServeurWifi, messageEquipe, basculementEnCours, telephone, onBasculerPartage, onRevoquerAppareil, onOuvrirDocument }: Proprietes) {
  const actif = etatServeurWifi.actif;
  return (
    <section className="talmor-card">
      <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'flex-start', gap: 10 }}>
        <div style={{ flex: '1 1 420px', minWidth: 0 }}>
          <h2 style={{ margin: '0 0 4px' }}>Partage d'équipe Wi-Fi en 3 gestes</h2>
          <p style={{ margin: 0, fontSize: 13.5, color: 'var(--talmor-text-muted)' }}>
            Reliez un collaborateur sur le même Wi-Fi ou partage de connexion en moins de 30 secondes : saisissez son nom, faites-lui taper
            les 6 chiffres ou scanner le QR Code, puis appuyez sur Accepter.
          </p>
        </div>
        <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 8 }}>
          {onOuvrirDocument && (
            <>
              <button type="button" className="talmor-btn" data-testid="btn-pdf-equipe" onClick={() => onOuvrirDocument(false)}>
                {afficherIcone('apercu', 16)}
                Aperçu &amp; PDF A4
              </button>
              <button type="button" className="talmor-btn" data-testid="btn-imprimer-equipe" onClick={() => onOuvrirDocument(true)}>
                {afficherIcone('imprimer', 16)}
                Imprimer
              </button>
            </>
          )}
          <span className={`talmor-badge ${actif ? 'vert' : 'gris'}`} data-testid="badge-serveur-wifi">
            {actif ? "Partage d'équipe actif" : 'Partage arrêté'}
          </span>
          <button
            type="button"
            className={`talmor-btn ${actif ? 'destructif' : 'primaire'}`}
            data-testid="btn-toggle-wifi"
            disabled={basculementEnCours}
            aria-busy={basculementEnCours}
            onClick={onBasculerPartage}
          >
            {afficherIcone('equipe', 16)}
            {actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
          </button>
        </div>
      </div>
      {etatServeurWifi.disque_en_echec === true && (
        <p className="talmor-error" data-testid="alerte-disque-wifi" role="alert" style={{ margin: '12px 0 0' }}>
          {messageDisqueEnEchec}
        </p>
      )}
      {messageEquipe !== '' && (
        <p className="talmor-alert-info" data-testid="message-equipe" role="status" style={{ margin: '12px 0 0' }}>
          {messageEquipe}
        </p>
      )}
      {actif && <CollaborateursConnectes sessions={etatServeurWifi.sessions} telephone={telephone} onRevoquer={onRevoquerAppareil} />}
    </section>
  );
}

interface ProprietesConnectes {
  sessions: readonly ObjetWifi[];
  telephone: boolean;
  onRevoquer: Proprietes['onRevoquerAppareil'];
}

function CollaborateursConnectes({ sessions, telephone, onRevoquer }: ProprietesConnectes) {
  return (
    <div style={{ marginTop: 12, padding: 12, border: '1px solid var(--talmor-border)', borderRadius: 10 }} data-testid="bloc-collaborateurs-connectes">
      <h3 style={{ margin: '0 0 8px', fontSize: 15 }}>Collaborateurs connectés ({sessions.length})</h3>
      {sessions.length === 0 ? (
        <p style={{ margin: 0, color: 'var(--talmor-text-muted)' }}>
          Aucun collaborateur connecté pour l'instant. Invitez un membre ci-dessous en saisissant son nom et son rôle.
        </p>
      ) : (
        <div className="talmor-table-wrap">
          <table className="talmor-table">
            <thead>
              <tr>
                <th>Collaborateur</th>
                {!telephone && (
                  <>
                    <th>Rôle</th>
                    <th>Appareil</th>
                    <th className="centre">Dernière activité</th>
                  </>
                )}
                <th>Action</th>
              </tr>
            </thead>
            <tbody>
              {sessions.map((session) => {
                const token = texte(session.token);
                const libelle = `${texte(session.identifiant)} (${texte(session.device_label)})`;
                return (
                  <tr key={token}>
                    <td>
                      {texte(session.nom_complet)} ({texte(session.identifiant)})
                      {telephone && (
                        <small style={{ display: 'block', color: 'var(--talmor-text-muted)' }}>
                          {libelleRole(texte(session.role))} · {texte(session.device_label)} · {heureActivite(session.derniere_activite_ms)}
                        </small>
                      )}
                    </td>
                    {!telephone && (
                      <>
                        <td>{libelleRole(texte(session.role))}</td>
                        <td>{texte(session.device_label)}</td>
                        <td className="centre">{heureActivite(session.derniere_activite_ms)}</td>
                      </>
                    )}
                    <td>
                      <button
                        type="button"
                        className="talmor-btn destructif talmor-btn-compact"
                        aria-label={`Retirer l'appareil ${libelle}`}
                        onClick={() => onRevoquer(token, libelle)}
                      >
                        Retirer
                      </button>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}
