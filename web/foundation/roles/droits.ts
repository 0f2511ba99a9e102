// What each role of the owner's team may do. The role text is compared
// exactly; anything unknown (another case, empty, missing) gets no right.

export interface DroitsRole {
  peutEcrire: boolean;
  peutSupprimer: boolean;
  peutGererEquipe: boolean;
  peutGererParametres: boolean;
  peutVoirAudit: boolean;
}

/** An invitation is valid 15 minutes from its creation. */
export const dureeInvitationMs = 900_000;
/** A collaborator's LAN session closes after 5 minutes without activity. */
export const delaiSessionWifiMs = 300_000;

const droits = (...drapeaux: [boolean, boolean, boolean, boolean, boolean]): DroitsRole => {
  const [peutEcrire, peutSupprimer, peutGererEquipe, peutGererParametres, peutVoirAudit] = drapeaux;
  return { peutEcrire, peutSupprimer, peutGererEquipe, peutGererParametres, peutVoirAudit };
};

const DROITS_PAR_ROLE = new Map<string, DroitsRole>([
  ['proprietaire', droits(true, true, true, true, true)],
  ['gestionnaire', droits(true, true, false, false, true)],
  ['operateur', droits(true, false, false, false, false)],
]);

export function permissionsDuRole(role?: string | null): DroitsRole {
  const trouves = typeof role === 'string' ? DROITS_PAR_ROLE.get(role) : undefined;
  return trouves ? { ...trouves } : droits(false, false, false, false, false);
}
