// The team screen's fields and results, kept while the user goes elsewhere.
import type { Invitation, RoleInvite } from '../../foundation/roles/invitations';

export interface EtatEquipe {
  /** The last result sentence of the team screen, of join decisions, conflicts and package imports. */
  messageEquipe: string;
  nomCollaborateur: string;
  roleInvite: RoleInvite;
  identifiantInitial: string;
  pinInitial: string;
  motDePasseInitial: string;
  numeroWhatsapp: string;
  nomReseauWifi: string;
  /** The invitation shown with its code and QR code; held in memory only. */
  invitationCourante: Invitation | null;
  codeAVerifier: string;
  /** A sync-package export or import is running; a second one starts nothing. */
  paquetSyncEnCours: boolean;
}

export function etatEquipeInitial(): EtatEquipe {
  return {
    messageEquipe: '',
    nomCollaborateur: '',
    roleInvite: 'operateur',
    identifiantInitial: '',
    pinInitial: '',
    motDePasseInitial: '',
    numeroWhatsapp: '+242 ',
    nomReseauWifi: 'Wi-Fi Équipe',
    invitationCourante: null,
    codeAVerifier: '',
    paquetSyncEnCours: false,
  };
}
