// The team screen's fields and results, kept while the user goes elsewhere.
import type { Invitation, SaisieInvitation } from '../../foundation/roles/invitations';

export interface EtatEquipe extends SaisieInvitation {
  /** The last result sentence of the team screen, of join decisions, conflicts and package imports. */
  messageEquipe: string;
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
