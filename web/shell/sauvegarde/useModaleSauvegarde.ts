// The backup dialog's state, held by the root (Back closes it). The pass phrase
// and the decrypted content live here only while the dialog is open.
import { useCallback, useRef, useState, type ChangeEvent, type FormEvent } from 'react';
import type { ResultatRestauration } from '../../foundation/exemples/restauration';
import type { ContenuSauvegarde } from '../../foundation/sauvegarde/sauvegarde';
import { completerStructure, type Structure } from '../../foundation/store/types';
import {
  apercuRestauration,
  exporterSauvegarde,
  lireSauvegarde,
  MESSAGE_ECHEC_EXPORT,
  MESSAGE_PHRASE_COURTE,
  MESSAGE_SAUVEGARDE_INVALIDE,
  messageExport,
  messageRestauration,
  phraseAcceptee,
  restaurerContenu,
  type ApercuRestauration,
} from './sauvegardeChiffree';
import { lireFichierTexte } from '../lectureFichier';

export interface EtatModaleSauvegarde {
  mode: 'export' | 'import';
  fichierTexte: string;
  phrase: string;
  erreur: string;
  /** A long step is running: the submit shows it and a second press starts nothing. */
  enCours: boolean;
  /** Import: the decrypted backup waiting for the user to confirm what it replaces. */
  aConfirmer?: { contenu: ContenuSauvegarde; apercu: ApercuRestauration };
}

export interface RacineSauvegarde {
  structure: Structure;
  utilisateur?: string;
  appliquerStructure: (structure: Structure) => void;
  afficherMessage: (message: string) => void;
  compterFiches: () => unknown;
  /** Iterations of the key derivation; the foundation's by default (tests lower it). */
  iterations?: number;
}

const nouvelEtat = (mode: EtatModaleSauvegarde['mode'], fichierTexte = ''): EtatModaleSauvegarde => ({
  mode,
  fichierTexte,
  phrase: '',
  erreur: '',
  enCours: false,
});

const message = (erreur: unknown, defaut: string) => (erreur instanceof Error && erreur.message) || defaut;

export function useModaleSauvegarde(racine: RacineSauvegarde) {
  const [etat, setEtat] = useState<EtatModaleSauvegarde | null>(null);
  // The latest state and root, read by the async steps without stale closures.
  const etatCourant = useRef(etat);
  etatCourant.current = etat;
  const racineCourante = useRef(racine);
  racineCourante.current = racine;

  const modifier = useCallback((champs: Partial<EtatModaleSauvegarde>) => {
    setEtat((actuel) => (actuel ? { ...actuel, ...champs } : actuel));
  }, []);

  const ouvrirExport = useCallback(() => setEtat(nouvelEtat('export')), []);
  const fermer = useCallback(() => setEtat(null), []);

  const choisirFichierRestauration = useCallback(async (evenement: ChangeEvent<HTMLInputElement>) => {
    const champ = evenement.target;
    const fichier = champ.files?.[0];
    champ.value = '';
    if (!fichier) return;
    try {
      setEtat(nouvelEtat('import', await lireFichierTexte(fichier)));
    } catch {
      setEtat({ ...nouvelEtat('import'), erreur: 'Lecture du fichier impossible.' });
    }
  }, []);

  const changerPhrase = useCallback((phrase: string) => modifier({ phrase, erreur: '' }), [modifier]);

  const exporter = async (phrase: string) => {
    const { structure, iterations } = racineCourante.current;
    try {
      const resultat = await exporterSauvegarde(structure, phrase, iterations);
      setEtat(null);
      racineCourante.current.afficherMessage(messageExport(resultat));
    } catch (erreur) {
      modifier({ enCours: false, erreur: message(erreur, MESSAGE_ECHEC_EXPORT) });
    }
  };

  const dechiffrer = async (fichierTexte: string, phrase: string) => {
    try {
      const contenu = await lireSauvegarde(fichierTexte, phrase);
      modifier({ enCours: false, aConfirmer: { contenu, apercu: apercuRestauration(contenu) } });
    } catch (erreur) {
      modifier({ enCours: false, erreur: message(erreur, MESSAGE_SAUVEGARDE_INVALIDE) });
    }
  };

  const valider = async (evenement?: FormEvent) => {
    evenement?.preventDefault();
    const actuel = etatCourant.current;
    if (!actuel || actuel.enCours || actuel.aConfirmer) return;
    if (!phraseAcceptee(actuel.phrase)) {
      modifier({ erreur: MESSAGE_PHRASE_COURTE });
      return;
    }
    if (actuel.mode === 'import' && actuel.fichierTexte === '') return;
    etatCourant.current = { ...actuel, enCours: true };
    modifier({ enCours: true, erreur: '' });
    if (actuel.mode === 'export') await exporter(actuel.phrase);
    else await dechiffrer(actuel.fichierTexte, actuel.phrase);
  };

  const confirmerRestauration = useCallback(async () => {
    const actuel = etatCourant.current;
    if (!actuel?.aConfirmer || actuel.enCours) return;
    etatCourant.current = { ...actuel, enCours: true };
    modifier({ enCours: true, erreur: '' });
    const r = racineCourante.current;
    let resultat: ResultatRestauration;
    try {
      resultat = await restaurerContenu(actuel.aConfirmer.contenu, r.utilisateur || 'proprietaire');
    } catch (erreur) {
      modifier({ enCours: false, aConfirmer: undefined, erreur: message(erreur, MESSAGE_SAUVEGARDE_INVALIDE) });
      return;
    }
    if (resultat.structure) r.appliquerStructure(completerStructure(resultat.structure));
    await r.compterFiches();
    setEtat(null);
    r.afficherMessage(messageRestauration(resultat));
  }, [modifier]);

  return { etat, ouvrirExport, choisirFichierRestauration, changerPhrase, valider, confirmerRestauration, fermer };
}
