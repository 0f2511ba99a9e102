import type { FormEvent } from 'react';
import { fichesLibelle } from '../services/sauvegarde/sauvegardeChiffree';
import type { ApercuRestauration } from '../../foundation/sauvegarde/sauvegarde';
import type { EtatModaleSauvegarde } from '../etat/etatParametres';

export interface ProprietesModaleSauvegarde {
  etat: EtatModaleSauvegarde;
  onPhrase: (phrase: string) => void;
  onValider: (evenement: FormEvent) => void;
  onConfirmerRestauration: () => void;
  onAnnuler: () => void;
}

function texteBoutonValider({ mode, enCours }: EtatModaleSauvegarde): string {
  if (mode === 'export') return enCours ? 'Chiffrement en cours…' : 'Chiffrer et enregistrer';
  return enCours ? 'Déchiffrement en cours…' : 'Déchiffrer et restaurer';
}

export function ModaleSauvegarde({ etat, onPhrase, onValider, onConfirmerRestauration, onAnnuler }: ProprietesModaleSauvegarde) {
  return (
    <div className="talmor-modal-backdrop" role="dialog" aria-modal="true" aria-label="Sauvegarde chiffrée AES-256-GCM">
      <form className="talmor-modal-sheet" style={{ maxWidth: 460, width: '100%' }} data-testid="modal-sauvegarde" onSubmit={onValider} aria-busy={etat.enCours}>
        <h3 style={{ marginTop: 0 }}>{etat.mode === 'export' ? 'Exporter une sauvegarde chiffrée' : 'Restaurer une sauvegarde chiffrée'}</h3>
        {etat.aConfirmer ? (
          <ConfirmationRestauration apercu={etat.aConfirmer.apercu} />
        ) : (
          <>
            <p style={{ fontSize: 13.5, color: 'var(--talmor-text-muted)' }}>
              Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.
            </p>
            <div className="talmor-field">
              <label htmlFor="phrase-sec">Phrase secrète *</label>
              <input
                id="phrase-sec"
                className="talmor-input"
                type="password"
                autoComplete="off"
                autoFocus
                data-testid="input-phrase-sauvegarde"
                placeholder="6 caractères minimum"
                value={etat.phrase}
                onChange={(e) => onPhrase(e.target.value)}
              />
            </div>
          </>
        )}
        {etat.erreur !== '' && (
          <p className="talmor-error" role="alert" data-testid="erreur-sauvegarde">
            {etat.erreur}
          </p>
        )}
        <div className="talmor-form-actions">
          <button type="button" className="talmor-btn" onClick={onAnnuler}>
            Annuler
          </button>
          {etat.aConfirmer ? (
            <button
              type="button"
              className="talmor-btn destructif"
              data-testid="confirmer-restauration"
              disabled={etat.enCours}
              onClick={onConfirmerRestauration}
            >
              {etat.enCours ? 'Restauration en cours…' : 'Remplacer mes données'}
            </button>
          ) : (
            <button type="submit" className="talmor-btn primaire" data-testid="confirmer-sauvegarde" disabled={etat.enCours}>
              {texteBoutonValider(etat)}
            </button>
          )}
        </div>
      </form>
    </div>
  );
}

/** Names what the restore will replace before anything is written. */
function ConfirmationRestauration({ apercu }: { apercu: ApercuRestauration }) {
  const { modules, nomOrganisme, exporteLe } = apercu;
  return (
    <div data-testid="apercu-restauration">
      <p style={{ fontWeight: 600 }}>
        Sauvegarde déchiffrée{exporteLe ? ` (créée le ${exporteLe})` : ''}. Cette restauration remplacera sur cet ordinateur :
      </p>
      <ul style={{ paddingLeft: 20, margin: '8px 0' }}>
        {modules.map(({ nom, fiches }) => (
          <li key={nom}>
            toutes les fiches de « {nom} » par les {fichesLibelle(fiches)} de la sauvegarde
          </li>
        ))}
        {nomOrganisme !== undefined && (
          <li>l'identité de l'entreprise (nom, logo, signature et cachet) par celle de « {nomOrganisme} »</li>
        )}
        {modules.length === 0 && nomOrganisme === undefined && <li>rien : cette sauvegarde ne contient aucune donnée</li>}
      </ul>
      <p style={{ fontSize: 13.5, color: 'var(--talmor-text-muted)' }}>
        Les comptes, le journal d'audit et les modules absents de la sauvegarde ne changent pas.
      </p>
    </div>
  );
}
