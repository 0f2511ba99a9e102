// The LAN server as the team screen drives it: started on a fresh snapshot,
// and handed a new one after a team change.
import { demarrerServeurWifi, publierSnapshotWifi, PORT_SERVEUR_WIFI } from '../../../foundation/lan-controle/serveurWifi';
import type { EtatServeurWifi } from '../../../foundation/lan-controle/types';
import { construireSnapshotWifi, type EtatSnapshot } from '../partage/snapshotWifi';

export const lienRejoindre = (urlBase: string, code: string) => `${urlBase.replace(/\/+$/, '')}/rejoindre-equipe?invite=${code}`;

export async function demarrerServeurEquipe(etat: EtatSnapshot): Promise<EtatServeurWifi> {
  return demarrerServeurWifi(await construireSnapshotWifi(etat), PORT_SERVEUR_WIFI);
}

export async function publierSnapshotEquipe(etat: EtatSnapshot): Promise<void> {
  await publierSnapshotWifi(await construireSnapshotWifi(etat));
}
