// The administration screens as the root mounts them: the audit journal, the
// settings, the updates screen and the encrypted backup dialog. Their shared
// state lives in the root; each screen gets it by props and reports back
// through the operations below.
import { affichageFormulaireParDefaut } from '../../foundation/preferences/affichage';
import { EcranJournal } from '../journal/EcranJournal';
import { copierEmpreinte, verifierIntegriteJournal } from '../journal/operationsJournal';
import { EcranMisesAJour } from '../majs/EcranMisesAJour';
import { EcranParametres } from '../parametres/EcranParametres';
import {
  changerDrapeauVisuel,
  changerOrientationParametres,
  choisirRubrique,
  effacerExemplesParametres,
  genererExemplesParametres,
  importerVisuel,
  ouvrirParametres,
  reinitialiserOrientationsParametres,
  retourAuManuscrit,
} from '../parametres/operationsParametres';
import { enregistrerStructure, type RacineStructure } from '../parametres/structure';
import type { ContexteRacine } from '../etat/contexteRacine';
import { ModaleSauvegarde } from '../sauvegarde/ModaleSauvegarde';
import {
  changerPhraseSauvegarde,
  choisirFichierRestauration,
  confirmerRestauration,
  fermerModaleSauvegarde,
  ouvrirExportSauvegarde,
  validerModaleSauvegarde,
} from '../sauvegarde/operationsSauvegarde';
import type { BranchementEcran, VueRacine } from './branchement';

/** The root as the identity writes need it: its state and its sharing cycle. */
const racineStructure = (contexte: ContexteRacine): RacineStructure => ({
  lireEtat: contexte.lireEtat,
  mettreAJour: contexte.mettreAJour,
  synchroniserPosteMaitre: contexte.operations.synchroniserPosteMaitre,
});


export const ecranJournal: BranchementEcran = {
  rendre: (contexte) => (
    <EcranJournal
      entrees={contexte.etat.entreesJournal}
      resultatVerification={contexte.etat.resultatVerificationJournal}
      empreinteCopiee={contexte.etat.empreinteCopiee}
      telephone={contexte.etat.miseEnPageTelephone}
      onVerifier={() => void verifierIntegriteJournal(contexte)}
      onCopierEmpreinte={(entree) => void copierEmpreinte(contexte, entree)}
      onOuvrirDocument={contexte.operations.ouvrirDocumentJournal}
    />
  ),
};

export const ecranParametres: BranchementEcran = {
  rendre: (contexte) => {
    const { etat, mettreAJour } = contexte;
    const racine = racineStructure(contexte);
    return (
      <EcranParametres
        structure={etat.structureCourante}
        rubrique={etat.rubriqueParametres}
        message={etat.messageParametres}
        orientations={etat.preferencesOrientationCourantes}
        affichage={etat.preferencesAffichageCourantes}
        telephone={etat.miseEnPageTelephone}
        rappelMajVisible={etat.rappelMajVisible}
        onRubrique={(rubrique) => choisirRubrique(contexte, rubrique)}
        onFermerMessage={() => mettreAJour({ messageParametres: '' })}
        onEditerStructure={(structureCourante) => mettreAJour({ structureCourante })}
        onEnregistrerStructure={() => void enregistrerStructure(racine, contexte.lireEtat().structureCourante)}
        onImporterVisuel={(image, drapeau, evenement) => void importerVisuel(racine, image, drapeau, evenement)}
        onDrapeauVisuel={(drapeau, valeur) => void changerDrapeauVisuel(racine, drapeau, valeur)}
        onRetourManuscrit={() => void retourAuManuscrit(racine)}
        onChangerOrientation={(type, orientation) => changerOrientationParametres(contexte, type, orientation)}
        onReinitialiserOrientations={() => reinitialiserOrientationsParametres(contexte)}
        onChangerAffichage={(preferencesAffichageCourantes) => mettreAJour({ preferencesAffichageCourantes })}
        onReinitialiserAffichage={() => mettreAJour({ preferencesAffichageCourantes: affichageFormulaireParDefaut() })}
        onOuvrirMisesAJour={() => contexte.allerEcran('mises_a_jour')}
        onExporterSauvegarde={() => ouvrirExportSauvegarde(contexte)}
        onChoisirFichierRestauration={(evenement) => void choisirFichierRestauration(contexte, evenement)}
        onGenererExemples={() => void genererExemplesParametres(contexte)}
        onEffacerExemples={() => void effacerExemplesParametres(contexte)}
      />
    );
  },
  aLOuverture: (contexte) => ouvrirParametres(contexte),
};

export const ecranMisesAJour: BranchementEcran = {
  rendre: (contexte) => (
    <EcranMisesAJour
      utilisateur={contexte.etat.utilisateurCourant?.identifiant ?? ''}
      onRappelAcquitte={() => contexte.mettreAJour({ rappelMajVisible: false })}
      peutInstaller={contexte.permissions.peutGererParametres && !contexte.etat.modeCollaborateur}
    />
  ),
};

export const modaleSauvegarde: VueRacine = (contexte) => {
  const etat = contexte.etat.etatModaleSauvegarde;
  if (!etat) return null;
  return (
    <ModaleSauvegarde
      etat={etat}
      onPhrase={(phrase) => changerPhraseSauvegarde(contexte, phrase)}
      onValider={(evenement) => void validerModaleSauvegarde(contexte, evenement)}
      onConfirmerRestauration={() => void confirmerRestauration(contexte)}
      onAnnuler={() => fermerModaleSauvegarde(contexte)}
    />
  );
};
