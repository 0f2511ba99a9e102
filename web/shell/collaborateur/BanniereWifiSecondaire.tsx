// The collaborator's banner above the frame: the link with the owner's
// computer, who is signed in, the writes waiting to leave (this account's, and
// other accounts' that wait for their own session), the conflicts put off, and
// the writes the owner's computer refused.
import { LigneConflitsEnAttente } from '../synchro/LigneConflitsEnAttente';
import { libelleRole } from '../tableau/libelleRole';
import type { AttenteCompte } from '../services/collaborateur/fileParCompte';
import type { RefusFileHorsLigne } from '../../foundation/lan';

export interface ProprietesBanniereWifi {
  miseAJourEnCours: boolean;
  enLigne: boolean;
  nomComplet: string;
  role: string | undefined;
  /** The signed-in account's queued writes. */
  enAttente: number;
  enAttenteAutres: readonly AttenteCompte[];
  /** The account's conflicts waiting while the dialog is put off. */
  conflitsEnAttente: number;
  refus: RefusFileHorsLigne | null;
  onSynchroniser: () => void;
  onOuvrirConflits: () => void;
  onDeconnexion: () => void;
  onOublierRefus: () => void;
}

const styleBouton = { minHeight: 30, padding: '0 10px' };

export function couleurBanniere(miseAJourEnCours: boolean, enLigne: boolean): string {
  if (miseAJourEnCours) return '#2563EB';
  return enLigne ? '#1D3F91' : '#B45309';
}

export function BanniereWifiSecondaire({
  miseAJourEnCours,
  enLigne,
  nomComplet,
  role,
  enAttente,
  enAttenteAutres,
  conflitsEnAttente,
  refus,
  onSynchroniser,
  onOuvrirConflits,
  onDeconnexion,
  onOublierRefus,
}: ProprietesBanniereWifi) {
  const etatLien = miseAJourEnCours ? 'Mise à jour en cours' : enLigne ? 'Connecté' : 'Hors du réseau';
  return (
    <div
      className="talmor-banner-formation talmor-banniere-wifi talmor-no-print"
      data-testid="banniere-wifi-secondaire"
      role="status"
      style={{ background: couleurBanniere(miseAJourEnCours, enLigne), color: '#FFFFFF' }}
    >
      <span data-testid="statut-wifi-secondaire">
        {`${etatLien} · ${nomComplet} (${libelleRole(role)})`}
        {enAttente > 0 ? (
          <strong style={{ marginLeft: 8 }} data-testid="compteur-brouillons-wifi">
            {`· ${enAttente} opération(s) en attente`}
          </strong>
        ) : null}
      </span>
      <span className="talmor-banniere-wifi-actions">
        <button type="button" className="talmor-btn" style={styleBouton} data-testid="btn-sync-wifi-maintenant" onClick={onSynchroniser}>
          Synchroniser
        </button>
        <button type="button" className="talmor-btn" style={styleBouton} data-testid="btn-deconnexion-wifi" onClick={onDeconnexion}>
          Déconnexion
        </button>
      </span>
      <LigneConflitsEnAttente nombre={conflitsEnAttente} onOuvrir={onOuvrirConflits} classe="talmor-banniere-wifi-refus" />
      {enAttenteAutres.length > 0 ? (
        <span className="talmor-banniere-wifi-refus" data-testid="attente-autres-comptes-wifi">
          {enAttenteAutres.map(({ nom, nombre }, rang) => (
            <span key={rang}>{`${nombre} opération(s) de ${nom} en attente : elles partiront quand ce compte se reconnectera sur cet appareil.`}</span>
          ))}
        </span>
      ) : null}
      {refus ? (
        <span className="talmor-banniere-wifi-refus" data-testid="refus-brouillons-wifi">
          {`${refus.nombre} saisie(s) hors ligne refusée(s) par le poste patron : ${refus.raison}`}
          <button type="button" className="talmor-btn" style={styleBouton} data-testid="btn-oublier-refus-wifi" onClick={onOublierRefus}>
            Compris
          </button>
        </span>
      ) : null}
    </div>
  );
}
