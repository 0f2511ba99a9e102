// The collaborator client as the application shell uses it.
export {
  connecterCollaborateur,
  deconnecterWifi,
  lireSelCompte,
  lireStatutDemande,
  reconnecter,
  rejoindreEquipe,
} from './adhesion';
export { envoyerMutation, lireSnapshotDepuis, lireSnapshotWifi } from './donneesPartagees';
export {
  ajouterFileHorsLigne,
  definirModeSecondaire,
  ecrireConflitsWifi,
  ecrireFileHorsLigne,
  ecrireRefusWifi,
  lireConflitsWifi,
  lireDeconnexion,
  lireFileHorsLigne,
  lireJetonWifi,
  lireReconnexion,
  lireRefusWifi,
  lireUrlMaitre,
  memoriserDeconnexion,
  memoriserJetonWifi,
  memoriserReconnexion,
  memoriserUrlMaitre,
} from './etatCollaborateur';
export { surSaPropreEcriture } from './fileHorsLigne';
export { analyserInvitation } from './invitation';
export { detecterModeDemarrage, localiserMaitre, posteProprietaireCertain, urlApiWifi } from './localisation';
export { mutationDeDemande } from './mutation';
export { libelleAppareil } from './page';
export { lireSessionOuverte } from './reponses';
export type * from './types';
