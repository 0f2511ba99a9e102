import type { ContexteRacine } from '../etat/contexteRacine';
import type { DestinationMenu } from './entreesMenus';

/** Follows a menu entry through the navigation operations. */
export function allerVers(contexte: ContexteRacine, destination: DestinationMenu): void {
  if (destination.sorte === 'module') contexte.ouvrirModule(destination.moduleId);
  else contexte.allerEcran(destination.ecran, destination.reinitialiser ?? false);
}
