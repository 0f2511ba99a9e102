// The training screen's two viewers: the open certificate or diploma in the viewer's
// official mode, and the open evaluation subject or correction.
import {
  corpsTitreOfficiel,
  definitionTitreOfficiel,
  exporterPdf,
  exporterTitreOfficiel,
  imprimerOptionsDocument,
  imprimerTitreOfficiel,
  nomFichierTitre,
  produirePdfBase64,
  rendrePdfBase64,
  titreTitreOfficiel,
  VisualiseurA4,
  type DemandeTitreOfficiel,
  type OptionsDocument,
  type Orientation,
  type ResultatDocument,
} from '../../documents';
import type { Structure } from '../../foundation/store/types';

/** What an action tells the viewer's status line: its own message, else the fallback; a failure says so. */
export async function messageAction(action: () => Promise<ResultatDocument>, repli: string): Promise<string> {
  try {
    const resultat = await action();
    return resultat.message || repli;
  } catch (erreur) {
    return `Échec du document PDF : ${erreur instanceof Error ? erreur.message : String(erreur)}`;
  }
}

/** Runs an action and hands its message to the status line; the viewer waits on the returned promise. */
const annonceur = (onStatut: (texte: string) => void) => (action: () => Promise<ResultatDocument>, repli: string) =>
  messageAction(action, repli).then(onStatut);

interface ProprietesTitre {
  demande: DemandeTitreOfficiel;
  structure: Structure;
  onChangerOrientation: (orientation: Orientation) => void;
  onStatut: (texte: string) => void;
  onFermer: () => void;
  statut: string;
}

export function VisualiseurTitre({ demande, structure, onChangerOrientation, onStatut, onFermer, statut }: ProprietesTitre) {
  const annoncer = annonceur(onStatut);
  return (
    <VisualiseurA4
      titre={titreTitreOfficiel(demande)}
      reference={demande.reference}
      dateDocument={demande.dateDelivrance}
      structure={structure}
      orientation={demande.orientation ?? 'portrait'}
      onChangerOrientation={onChangerOrientation}
      typeDocument="fiche"
      signable
      modeOfficielTalmor={{ apprenant: demande.apprenant, corpsTexte: corpsTitreOfficiel(demande, 'visualiseur'), dateReussite: demande.dateReussite }}
      genererPdfBase64={async () => ({ ok: true, base64: await rendrePdfBase64(definitionTitreOfficiel(demande)) })}
      nomFichierPdf={nomFichierTitre(demande)}
      onImprimer={() => annoncer(() => imprimerTitreOfficiel(demande), 'Impression du titre officiel prête.')}
      onTelechargerPdf={() => annoncer(() => exporterTitreOfficiel({ ...demande, ouvrirExterne: false }), 'Titre PDF enregistré.')}
      onOuvrirExterne={() => annoncer(() => exporterTitreOfficiel({ ...demande, ouvrirExterne: true }), 'Titre PDF ouvert.')}
      onFermer={onFermer}
      statutOperation={statut}
    />
  );
}

interface ProprietesEvaluation {
  document: OptionsDocument;
  nomFichier: string;
  onChangerOrientation: (orientation: Orientation) => void;
  onStatut: (texte: string) => void;
  onFermer: () => void;
  statut: string;
}

export function VisualiseurEvaluation({ document, nomFichier, onChangerOrientation, onStatut, onFermer, statut }: ProprietesEvaluation) {
  const annoncer = annonceur(onStatut);
  return (
    <VisualiseurA4
      {...document}
      signable={false}
      typeDocument="fiche"
      onChangerOrientation={onChangerOrientation}
      genererPdfBase64={() => produirePdfBase64(document)}
      nomFichierPdf={nomFichier}
      onImprimer={() => annoncer(() => imprimerOptionsDocument(document), 'Impression prête.')}
      onTelechargerPdf={() => annoncer(() => exporterPdf(document, nomFichier, false), 'Document PDF enregistré.')}
      onOuvrirExterne={() => annoncer(() => exporterPdf(document, nomFichier, true), 'Document PDF ouvert.')}
      onFermer={onFermer}
      statutOperation={statut}
    />
  );
}
