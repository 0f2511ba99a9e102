// The module screen's documents: the remembered orientation of each document type,
// the open preview, and the save and print actions with their messages.
import { useRef, useState } from 'react';
import {
  enregistrerOrientation,
  exporterPdf,
  imprimerOptionsDocument,
  libelleOrientation,
  orientationPourType,
  type Orientation,
  type ResultatDocument,
  type TypeDocument,
} from '../../documents';
import type { FicheModule } from '../../foundation/modules/types';
import { baseNomFichier, composerDocumentModule, type ContexteDocument } from './composerDocumentModule';

export interface Apercu {
  titre: string;
  cibles: readonly FicheModule[];
  typeDocument: TypeDocument;
}

type Orientations = Record<TypeDocument, Orientation>;

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

function messageResultat(resultat: ResultatDocument, orientation: Orientation, reussite: string, echec: string): string {
  const libelle = libelleOrientation(orientation);
  if (resultat.message) return `${resultat.message} (${libelle})`;
  return resultat.ok ? `${reussite} (${libelle}).` : echec;
}

export function useDocumentsModule(ctx: ContexteDocument, afficherMessage: (texte: string) => void) {
  const [orientations, setOrientations] = useState<Orientations>(() => ({
    liste: orientationPourType('liste'),
    fiche: orientationPourType('fiche'),
    vierge: orientationPourType('vierge'),
  }));
  const [apercu, setApercu] = useState<Apercu>();
  const [statutVisualiseur, setStatutVisualiseur] = useState('');
  // While a preview is open its messages go to its status line, else to the banner. It is
  // read when the result comes, not when the action starts: the preview may close meanwhile.
  const apercuOuvert = useRef(false);
  apercuOuvert.current = apercu !== undefined;
  const annoncer = (texte: string) => (apercuOuvert.current ? setStatutVisualiseur(texte) : afficherMessage(texte));

  const changerOrientation = (type: TypeDocument, orientation: Orientation) => {
    enregistrerOrientation(type, orientation);
    setOrientations((avant) => ({ ...avant, [type]: orientation }));
  };

  const ouvrirApercu = (titre: string, cibles: readonly FicheModule[], typeDocument: TypeDocument) => {
    setStatutVisualiseur('');
    apercuOuvert.current = true;
    setApercu({ titre, cibles, typeDocument });
  };

  const exporterPdfModule = async (cibles: readonly FicheModule[], titre: string, typeDocument: TypeDocument, ouvrirApres = false) => {
    const orientation = orientations[typeDocument];
    try {
      const document = composerDocumentModule(ctx, cibles, titre, orientation, typeDocument);
      const nom = `${baseNomFichier(ctx.config, typeDocument)}-${orientation}-${Date.now()}.pdf`;
      const resultat = await exporterPdf(document, nom, ouvrirApres);
      annoncer(messageResultat(resultat, orientation, 'Export PDF terminé', "Échec de l'export PDF."));
    } catch (erreur) {
      annoncer(`Erreur export PDF : ${texteErreur(erreur)}`);
    }
  };

  const imprimerDocumentModule = async (cibles: readonly FicheModule[], titre: string, typeDocument: TypeDocument) => {
    const orientation = orientations[typeDocument];
    try {
      const resultat = await imprimerOptionsDocument(composerDocumentModule(ctx, cibles, titre, orientation, typeDocument));
      annoncer(messageResultat(resultat, orientation, 'Impression prête', 'Impression impossible.'));
    } catch (erreur) {
      annoncer(`Erreur impression : ${texteErreur(erreur)}`);
    }
  };

  return {
    orientations,
    apercu,
    statutVisualiseur,
    ouvrirApercu,
    fermerApercu: () => {
      apercuOuvert.current = false;
      setApercu(undefined);
    },
    changerOrientation,
    exporterPdfModule,
    imprimerDocumentModule,
  };
}

export type DocumentsModule = ReturnType<typeof useDocumentsModule>;
