// The open preview of a module document, recomposed at each drawing so that a new
// orientation or alignment shows at once.
import { produirePdfBase64, VisualiseurA4 } from '../../documents';
import type { FicheModule } from '../../foundation/modules/types';
import { baseNomFichier, composerDocumentModule, type ContexteDocument } from './composerDocumentModule';
import type { DocumentsModule } from './useDocumentsModule';

interface Proprietes {
  ctx: ContexteDocument;
  documents: DocumentsModule;
  partagerFicheWhatsApp: (fiche: FicheModule) => void;
}

export function ApercuModule({ ctx, documents, partagerFicheWhatsApp }: Proprietes) {
  const apercu = documents.apercu;
  if (!apercu) return null;
  const { titre, cibles, typeDocument } = apercu;
  const orientation = documents.orientations[typeDocument];
  const document = composerDocumentModule(ctx, cibles, titre, orientation, typeDocument);
  const seule = cibles.length === 1 ? cibles[0] : undefined;
  return (
    <VisualiseurA4
      {...document}
      titre={titre}
      orientation={orientation}
      typeDocument={typeDocument}
      structure={ctx.structure}
      genererPdfBase64={() => produirePdfBase64(document)}
      nomFichierPdf={`${baseNomFichier(ctx.config, typeDocument)}-${orientation}.pdf`}
      onChangerOrientation={(o) => documents.changerOrientation(typeDocument, o)}
      onImprimer={() => documents.imprimerDocumentModule(cibles, titre, typeDocument)}
      onTelechargerPdf={() => documents.exporterPdfModule(cibles, titre, typeDocument, false)}
      onOuvrirExterne={() => documents.exporterPdfModule(cibles, titre, typeDocument, true)}
      {...(seule ? { onPartager: () => partagerFicheWhatsApp(seule) } : {})}
      onFermer={documents.fermerApercu}
      statutOperation={documents.statutVisualiseur}
    />
  );
}
