// The collaborator's views as the root mounts them: the join screen before the
// frame, and the banner above it.
import type { ReactNode } from 'react';
import { estHoteNatif } from '../../foundation/hote/hote';
import { pageServieParMaitre } from '../../foundation/lan/page';
import { BanniereWifiSecondaire } from '../collaborateur/BanniereWifiSecondaire';
import { EcranRejoindreEquipe } from '../collaborateur/EcranRejoindreEquipe';
import { attentesBanniere } from '../services/collaborateur/fileParCompte';
import { dansFenetreProgramme, ouvrirPostePatronDepuisProgramme, revenirAuProgramme } from '../services/collaborateur/fenetreProgramme';
import type { ContexteRacine } from '../etat/contexteRacine';
import { nombreConflitsReportes } from '../synchro/conflitsRacine';

const texte = (valeur: unknown) => (typeof valeur === 'string' ? valeur : '');

export function vueRejoindreEquipe(ctx: ContexteRacine): ReactNode {
  const { modeDemarrage, messageSession } = ctx.etat;
  const programme = estHoteNatif();
  // A browser page served by the owner's computer has no local owner to go back
  // to, unless it shows in the desktop program's window: it then goes back to
  // the program's own page.
  const retourProgramme = !programme && pageServieParMaitre() && dansFenetreProgramme();
  const quitter = retourProgramme
    ? revenirAuProgramme
    : programme || !pageServieParMaitre()
      ? () => void ctx.operations.quitterModeCollaborateur()
      : undefined;
  return (
    <EcranRejoindreEquipe
      structureNom={texte(modeDemarrage.structure_nom) || undefined}
      inviteParam={texte(modeDemarrage.inviteParam)}
      messageInitial={messageSession}
      onConnecteWifi={ctx.onConnecteWifi}
      onQuitterModeSecondaire={quitter}
      ouvrirPostePatron={programme ? ouvrirPostePatronDepuisProgramme : undefined}
    />
  );
}

export function vueBanniereCollaborateur(ctx: ContexteRacine): ReactNode {
  const { etat, operations } = ctx;
  return (
    <BanniereWifiSecondaire
      miseAJourEnCours={etat.miseAJourEnCours}
      enLigne={etat.enLigne}
      nomComplet={etat.utilisateurCourant?.nom_complet ?? ''}
      role={etat.utilisateurCourant?.role}
      {...attentesBanniere(etat.fileHorsLigneAffichee, etat.utilisateurCourant)}
      conflitsEnAttente={nombreConflitsReportes(etat)}
      refus={etat.refusFileHorsLigne}
      onSynchroniser={() => void operations.synchroniserCollaborateur()}
      onOuvrirConflits={() => ctx.mettreAJour({ conflitsReportes: false })}
      onDeconnexion={() => operations.verrouillerOuDeconnecter()}
      onOublierRefus={operations.oublierRefusFile}
    />
  );
}
