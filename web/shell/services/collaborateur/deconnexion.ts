// A collaborator's "Déconnexion" outlives the page: until a join or login
// succeeds, every start of the join screen says how to come back, and the
// invitation code of the page address it was signed out from, spent, is not
// offered again. A link with another code, opened afresh, is a new invitation:
// it fills the code field as usual.
import { lireDeconnexion, memoriserDeconnexion, type ModeDemarrage } from '../../../foundation/lan';
import { parametreInvite } from '../../../foundation/lan/page';

const messagesDeconnexion = {
  equipe: "Vous avez été déconnecté de l'équipe.",
  nouveauCode: 'Pour revenir, demandez au patron un nouveau code à 6 chiffres.',
} as const;

function messageDeconnexion(nouveauCode: boolean): string {
  return nouveauCode ? `${messagesDeconnexion.equipe} ${messagesDeconnexion.nouveauCode}` : messagesDeconnexion.equipe;
}

/** What the join screen starts from once signed out, in this page or after a reload. */
export interface RepriseDeconnexion {
  modeDemarrage: ModeDemarrage;
  messageSession?: string;
}

/** Notes the sign-out with the address's code; gives the join screen's start without that code. */
export function noterDeconnexion(mode: ModeDemarrage, nouveauCode: boolean): Required<RepriseDeconnexion> {
  memoriserDeconnexion({ code_utilise: parametreInvite(), nouveau_code: nouveauCode });
  return { modeDemarrage: { ...mode, inviteParam: '' }, messageSession: messageDeconnexion(nouveauCode) };
}

/** A start of the page after a sign-out: as decided when none was noted or the address brings another code. */
export function repriseDeconnexion(mode: ModeDemarrage): RepriseDeconnexion {
  const note = lireDeconnexion();
  const code = mode.inviteParam ?? '';
  if (!note || (code !== '' && code !== note.code_utilise)) return { modeDemarrage: mode };
  return { modeDemarrage: { ...mode, inviteParam: '' }, messageSession: messageDeconnexion(note.nouveau_code) };
}

/** A join or login succeeded: the sign-out is over. */
export function oublierDeconnexion(): void {
  memoriserDeconnexion(null);
}
