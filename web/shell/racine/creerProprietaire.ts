// The first-run wizard's end: the owner's account, identity and journal entry
// are stored together, then this tab's session opens on the dashboard.
import type { Structure } from '../../foundation/store/types';
import { enregistrerProprietaire } from '../assistant/enregistrerProprietaire';
import type { ContexteRacine } from './contexteRacine';
import { CLE_SESSION_UID } from './demarrage';

export async function creerProprietaire(
  contexte: Pick<ContexteRacine, 'mettreAJour' | 'compterFiches'>,
  identifiant: string,
  pin: string,
  structure: Structure,
): Promise<void> {
  const compte = await enregistrerProprietaire(identifiant, pin, structure);
  try {
    sessionStorage.setItem(CLE_SESSION_UID, compte.id);
  } catch {
    // Without session storage the next start-up asks for the PIN.
  }
  contexte.mettreAJour({
    utilisateurCourant: compte,
    comptesLocaux: [compte],
    verrouille: false,
    structureCourante: structure,
    ecranCourant: 'accueil',
  });
  await contexte.compterFiches();
}
