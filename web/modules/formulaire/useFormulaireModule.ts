// The module form's own state: its values, errors and draft, from the moment the
// screen shows the form (a creation, or an edit of `fiche`) until it leaves it.
import { useMemo, useRef, useState } from 'react';
import { operationDe } from '../../foundation/modules/enveloppe';
import { appliquerCalculs } from '../../foundation/modules/fiche';
import type { ValeurChamp, ValeursFiche } from '../../foundation/modules/types';
import { permissionsDuRole } from '../../foundation/roles/droits';
import { messagesFormulaire } from '../ecritures/messages';
import type { ProprietesVueFormulaire } from '../types';
import { cleBrouillon, ecrireBrouillon, lireBrouillon, retirerBrouillon } from './brouillon';
import {
  ficheAEnregistrer,
  validerValeurs,
  valeursCreation,
  valeursModification,
  type ErreursChamps,
} from './valeursFormulaire';

interface Ouverture {
  valeurs: ValeursFiche;
  /** None while creating. */
  idEdite: string | null;
  /** The record's version when the form opened; it stays even if the record changes meanwhile. */
  versionBase?: number;
  /** That version's operation id: a version only raised since is still the one the form opened on. */
  operationBase?: string;
}

function ouvrir({ config, modeFormation, fiche }: ProprietesVueFormulaire): Ouverture {
  if (!fiche) return { valeurs: valeursCreation(config, lireBrouillon(cleBrouillon(config.id, modeFormation))), idEdite: null };
  const version = Number(fiche.version_enregistrement);
  const operation = operationDe(fiche);
  return {
    valeurs: valeursModification(config, fiche),
    idEdite: String(fiche.id),
    versionBase: Number.isInteger(version) && version > 0 ? version : 1,
    ...(operation ? { operationBase: operation } : {}),
  };
}

export function useFormulaireModule(props: ProprietesVueFormulaire) {
  const { config, modeFormation } = props;
  const [ouverture] = useState(() => ouvrir(props));
  const { idEdite, versionBase, operationBase } = ouverture;
  const [valeurs, setValeurs] = useState(ouverture.valeurs);
  const [erreurs, setErreurs] = useState<ErreursChamps>({});
  const [brouillonPerdu, setBrouillonPerdu] = useState(false);
  // A save still running makes a second press do nothing.
  const enregistrementEnCours = useRef(false);
  // Operations read the latest props: a role lost while the form is open counts at once.
  const courantes = useRef(props);
  courantes.current = props;

  const calculees = useMemo(() => appliquerCalculs(config, valeurs), [config, valeurs]);
  const cle = cleBrouillon(config.id, modeFormation);

  const modifierChamp = (cleChamp: string, valeur: ValeurChamp) => {
    const nouvelles = { ...valeurs, [cleChamp]: valeur };
    setValeurs(nouvelles);
    courantes.current.onModifie(true);
    // Errors stay until the next save attempt; only a creation keeps a draft.
    if (idEdite === null) setBrouillonPerdu(!ecrireBrouillon(cle, nouvelles));
  };

  /** Checks, then saves; true when the record was saved. */
  const validerEtEnregistrer = async (): Promise<boolean> => {
    const p = courantes.current;
    if (enregistrementEnCours.current) return false;
    if (!permissionsDuRole(p.role).peutEcrire) {
      p.afficherMessage(messagesFormulaire.enregistrementRefuse);
      return false;
    }
    const nouvellesErreurs = validerValeurs(config, calculees);
    if (Object.keys(nouvellesErreurs).length > 0) {
      setErreurs(nouvellesErreurs);
      p.fermerQuestionSortie();
      return false;
    }
    enregistrementEnCours.current = true;
    try {
      const reponse = await p.appliquerEnregistrement(config.table, ficheAEnregistrer(calculees, idEdite), versionBase, operationBase);
      p.fermerQuestionSortie();
      if (!reponse.ok) {
        p.afficherMessage(reponse.message || messagesFormulaire.nonApplique);
        if (reponse.conflit) {
          p.onModifie(false);
          p.onConflit();
        }
        return false;
      }
      if (idEdite === null) retirerBrouillon(cle);
      p.afficherMessage(reponse.message || (idEdite === null ? messagesFormulaire.cree : messagesFormulaire.modifie));
      p.onModifie(false);
      p.onEnregistre();
      return true;
    } catch {
      // The write raised instead of answering: nothing was saved, and every typed value stays.
      p.fermerQuestionSortie();
      p.afficherMessage(messagesFormulaire.echecEcriture);
      return false;
    } finally {
      enregistrementEnCours.current = false;
    }
  };

  return { valeurs, calculees, idEdite, versionBase, erreurs, brouillonPerdu, modifierChamp, validerEtEnregistrer };
}

export type EtatFormulaire = ReturnType<typeof useFormulaireModule>;
