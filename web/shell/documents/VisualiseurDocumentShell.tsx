// The A4 viewer on the shell's open document: rebuilt in the request's
// orientation at every drawing; its actions report in the root's status line.
import {
  exporterPdf,
  imprimerOptionsDocument,
  produirePdfBase64,
  VisualiseurA4,
  type OptionsDocument,
  type ResultatDocument,
} from '../../documents';
import type { EtatPartage } from '../etat/etatPartage';
import type { EtatRacine } from '../etat/etatRacine';
import { nomFichierDemande } from './demandeDocument';
import type { DemandeDocumentApplication } from '../etat/etatDocuments';

type Racine = EtatPartage<Pick<EtatRacine, 'demandeDocument' | 'statutDocument'>>;

interface Proprietes {
  racine: Racine;
  demande: DemandeDocumentApplication;
  structure: EtatRacine['structureCourante'];
  statut: string;
}

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

/**
 * Runs a document action and puts its sentence in the status line: the action's
 * own, else the default. A PDF that could not be produced says so rather than
 * leaving the line blank.
 */
async function annoncer(racine: Racine, action: () => Promise<ResultatDocument>, parDefaut: string): Promise<void> {
  try {
    const resultat = await action();
    racine.mettreAJour({ statutDocument: resultat.message || parDefaut });
  } catch (erreur) {
    racine.mettreAJour({ statutDocument: `Le document PDF n'a pas pu être produit : ${texteErreur(erreur)}` });
  }
}

export function VisualiseurDocumentShell({ racine, demande, structure, statut }: Proprietes) {
  const options: OptionsDocument = demande.construireOptions(demande.orientation);
  const nomFichier = nomFichierDemande(demande);
  return (
    <VisualiseurA4
      {...options}
      structure={structure}
      orientation={demande.orientation}
      typeDocument={options.entetes.length > 0 ? 'liste' : 'fiche'}
      genererPdfBase64={() => produirePdfBase64(options)}
      nomFichierPdf={nomFichier}
      onChangerOrientation={(orientation) =>
        racine.mettreAJour((etat) => (etat.demandeDocument === demande ? { demandeDocument: { ...demande, orientation } } : {}))
      }
      onImprimer={() => annoncer(racine, () => imprimerOptionsDocument(options), 'Impression prête.')}
      onTelechargerPdf={() => annoncer(racine, () => exporterPdf(options, nomFichier, false), 'PDF enregistré.')}
      onOuvrirExterne={() => annoncer(racine, () => exporterPdf(options, nomFichier, true), 'PDF ouvert.')}
      onFermer={() => racine.mettreAJour({ demandeDocument: null })}
      statutOperation={statut}
    />
  );
}

/** The root's overlay: the viewer while a shell document is open. */
export function visualiseurDocumentRacine(contexte: EtatPartage<EtatRacine> & { etat: EtatRacine }) {
  const { demandeDocument, structureCourante, statutDocument } = contexte.etat;
  if (!demandeDocument) return null;
  return <VisualiseurDocumentShell racine={contexte} demande={demandeDocument} structure={structureCourante} statut={statutDocument} />;
}
