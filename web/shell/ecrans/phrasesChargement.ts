// What the page says when the code of a screen or a dialog could not be fetched.
// On a collaborator's phone the files come from the owner's computer, so the
// cause is almost always that it cannot be reached; on the owner's computer they
// come from the program itself and no cause can be named.

export const TITRE_ECHEC_ECRAN = "Cet écran n'a pas pu être chargé";

/**
 * The full sentence after a failed load. `debut` names what failed and how
 * ("Le document n'a pas pu s'ouvrir"); `surTelephone`: the page was served by the
 * owner's computer.
 */
export function phraseEchecChargement(debut: string, surTelephone: boolean): string {
  return surTelephone
    ? `${debut} : le poste du patron est injoignable. Vos saisies restent gardées sur cet appareil ; revenez sur le Wi-Fi du patron puis réessayez.`
    : `${debut}. Vos données enregistrées sont conservées ; réessayez, et redémarrez le programme si cela se reproduit.`;
}
