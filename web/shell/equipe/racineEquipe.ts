// What the team screen's operations read and change of the root: its state,
// and the sharing cycle they hand their changes to.
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import type { Structure } from '../../foundation/store/types';
import type { EtatPartage } from '../etat/etatPartage';
import type { RoleInvite } from '../../foundation/roles/invitations';

export interface EtatEquipeRacine {
  etatServeurWifi: EtatServeurWifi;
  comptesLocaux: Compte[];
  invitationsEquipe: Invitation[];
  invitationCourante: Invitation | null;
  utilisateurCourant: Compte | null;
  structureCourante: Structure;
  messageEquipe: string;
  nomCollaborateur: string;
  roleInvite: RoleInvite;
  identifiantInitial: string;
  pinInitial: string;
  motDePasseInitial: string;
  numeroWhatsapp: string;
  nomReseauWifi: string;
  codeAVerifier: string;
}

export interface RacineEquipe extends EtatPartage<EtatEquipeRacine> {
  /** One sharing cycle (or one more after the running one). */
  synchroniserPosteMaitre?: () => Promise<void> | void;
  /** Runs work that must not interleave with a sharing cycle. */
  horsCyclePartage?: <T>(travail: () => Promise<T>) => Promise<T>;
}
