// The owner's team side as the root mounts it: the join-request banner above
// the frame, and the team and LAN screen with its operations on the root.
import { EcranEquipe } from '../equipe/EcranEquipe';
import { basculerAccesCollaborateur, revoquerAppareil } from '../equipe/accesEquipe';
import { copierCodeInvitation, envoyerInvitationWhatsapp, inviterCollaborateur, renouvelerInvitation, verifierCodeInvitation } from '../equipe/invitationsEquipe';
import { basculerPartageWifi } from '../equipe/partageEquipe';
import type { RacineEquipe } from '../equipe/racineEquipe';
import { BanniereDemandesWifi } from '../partage/BanniereDemandesWifi';
import type { ContexteRacine } from '../etat/contexteRacine';
import type { BranchementEcran, VueRacine } from './branchement';

export const banniereDemandes: VueRacine = (contexte) => {
  if (contexte.demandesAdhesion.length === 0) return null;
  return <BanniereDemandesWifi demandes={contexte.demandesAdhesion} onDecider={contexte.operations.deciderDemandeRejoindre} />;
};

const racineEquipe = (contexte: ContexteRacine): RacineEquipe => ({
  lireEtat: contexte.lireEtat,
  mettreAJour: contexte.mettreAJour,
  synchroniserPosteMaitre: contexte.operations.synchroniserPosteMaitre,
  horsCyclePartage: contexte.operations.horsCyclePartage,
});

// A store or command failure stops an action where it happened, without a message of its own.
const sansEchec = (action: Promise<void>) => action.catch(() => undefined);


export const ecranEquipe: BranchementEcran = {
  rendre: (contexte) => {
    const { etat, mettreAJour, operations } = contexte;
    const racine = racineEquipe(contexte);
    const { exporterPaquetSync: exporter, importerPaquetSync: importer } = operations;
    return (
      <EcranEquipe
        etatServeurWifi={etat.etatServeurWifi}
        comptes={etat.comptesLocaux}
        invitationCourante={etat.invitationCourante}
        messageEquipe={etat.messageEquipe}
        saisie={etat}
        codeAVerifier={etat.codeAVerifier}
        telephone={etat.miseEnPageTelephone}
        onChamp={(cle, valeur) => mettreAJour({ [cle]: valeur })}
        onCodeAVerifier={(codeAVerifier) => mettreAJour({ codeAVerifier })}
        onBasculerPartage={() => basculerPartageWifi(racine)}
        onInviter={(evenement) => sansEchec(inviterCollaborateur(racine, evenement))}
        onRenouveler={(compte) => void sansEchec(renouvelerInvitation(racine, compte))}
        onBasculerAcces={(compte) => void sansEchec(basculerAccesCollaborateur(racine, compte))}
        onRevoquerAppareil={(token, libelle) => void sansEchec(revoquerAppareil(racine, token, libelle))}
        onVerifierCode={(evenement) => void sansEchec(verifierCodeInvitation(racine, evenement))}
        onCopierCode={() => void copierCodeInvitation(racine)}
        onEnvoyerWhatsapp={() => envoyerInvitationWhatsapp(racine)}
        onOuvrirDocument={operations.ouvrirDocumentEquipe}
        onExporterPaquet={() => void sansEchec(exporter())}
        onImporterPaquet={(evenement) => void sansEchec(importer(evenement))}
      />
    );
  },
};
