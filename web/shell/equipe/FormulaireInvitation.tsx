// The invite form: a name and a role for the express way, and folded options
// for WhatsApp and initial credentials.
import type { FormEvent } from 'react';
import type { RoleInvite, SaisieInvitation } from '../../foundation/roles/invitations';
import type { EtatEquipe } from '../etat/etatEquipe';
import { rolesInvitation } from '../services/equipe/compteInvite';

/** The form's fields: the invitation's, and the Wi-Fi name its WhatsApp message gives. */
export type SaisieFormulaire = Pick<EtatEquipe, keyof SaisieInvitation | 'nomReseauWifi'>;

interface Proprietes {
  saisie: SaisieFormulaire;
  enCours: boolean;
  onChamp<C extends keyof SaisieFormulaire>(cle: C, valeur: SaisieFormulaire[C]): void;
  onInviter(evenement: FormEvent): void;
}

export const chiffresSeuls = (texte: string, max: number) => texte.replace(/\D/g, '').slice(0, max);

export function FormulaireInvitation({ saisie, enCours, onChamp, onInviter }: Proprietes) {
  const texte = (cle: Exclude<keyof SaisieFormulaire, 'roleInvite'>) => (e: { target: { value: string } }) => onChamp(cle, e.target.value);
  return (
    <form onSubmit={onInviter} aria-label="Inviter un collaborateur">
      <div className="talmor-form-grid">
        <div className="talmor-field court talmor-equipe-pleine-ligne" data-mob-col="full">
          <label htmlFor="collab-nom">Nom du collaborateur *</label>
          <input id="collab-nom" className="talmor-input" data-testid="collab-nom" placeholder="Ex. Awa Diallo" value={saisie.nomCollaborateur} onChange={texte('nomCollaborateur')} />
        </div>
        <div className="talmor-field court talmor-equipe-pleine-ligne" data-mob-col="full">
          <label htmlFor="collab-role">Rôle dans l'équipe *</label>
          <select
            id="collab-role"
            className="talmor-select"
            data-testid="collab-role"
            value={saisie.roleInvite}
            onChange={(e) => onChamp('roleInvite', e.target.value as RoleInvite)}
          >
            {rolesInvitation.map(({ role, libelle }) => (
              <option key={role} value={role}>
                {libelle}
              </option>
            ))}
          </select>
        </div>
      </div>
      <details style={{ marginTop: 10 }}>
        <summary style={{ cursor: 'pointer', fontWeight: 600, minHeight: 32 }}>Options facultatives (WhatsApp ou identifiants initiaux personnalisés)</summary>
        <div className="talmor-form-grid" style={{ marginTop: 8 }}>
          <div className="talmor-field court" data-mob-col="full">
            <label htmlFor="collab-id">Identifiant initial</label>
            <input id="collab-id" className="talmor-input" data-testid="collab-id" autoComplete="off" value={saisie.identifiantInitial} onChange={texte('identifiantInitial')} />
          </div>
          <div className="talmor-field court" data-mob-col="half">
            <label htmlFor="collab-pin">PIN initial (6 chiffres)</label>
            <input
              id="collab-pin"
              className="talmor-input"
              data-testid="collab-pin"
              type="password"
              inputMode="numeric"
              autoComplete="new-password"
              maxLength={6}
              value={saisie.pinInitial}
              onChange={(e) => onChamp('pinInitial', chiffresSeuls(e.target.value, 6))}
            />
          </div>
          <div className="talmor-field court" data-mob-col="half">
            <label htmlFor="collab-mdp">Mot de passe initial</label>
            <input
              id="collab-mdp"
              className="talmor-input"
              data-testid="collab-mdp"
              type="password"
              autoComplete="new-password"
              placeholder="6 caractères min."
              value={saisie.motDePasseInitial}
              onChange={texte('motDePasseInitial')}
            />
          </div>
          <div className="talmor-field court" data-mob-col="full">
            <label htmlFor="collab-whatsapp">N° WhatsApp</label>
            <input id="collab-whatsapp" className="talmor-input" type="tel" inputMode="tel" value={saisie.numeroWhatsapp} onChange={texte('numeroWhatsapp')} />
          </div>
          <div className="talmor-field" data-mob-col="full">
            <label htmlFor="collab-reseau">Nom du réseau Wi-Fi ou partage</label>
            <input id="collab-reseau" className="talmor-input" value={saisie.nomReseauWifi} onChange={texte('nomReseauWifi')} />
          </div>
        </div>
      </details>
      <div className="talmor-form-actions">
        <button type="submit" className="talmor-btn primaire" data-testid="btn-creer-collab" disabled={enCours} aria-busy={enCours}>
          {enCours ? 'Invitation en cours…' : 'Inviter un collaborateur'}
        </button>
      </div>
    </form>
  );
}
