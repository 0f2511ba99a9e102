// The help screen's guide: its viewer, its orientation and the status of its
// save and print actions. Kept while the screen is shown, forgotten when it goes.
import { useMemo, useState } from 'react';
import { exporterPdf, imprimerOptionsDocument, type Orientation, type ResultatDocument } from '../../documents';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';
import { composerGuideAide, nomFichierGuideAide, sectionsGuideAide } from './guideAide';

/** The action's own sentence when it has one, else the screen's. */
export function messageActionGuide(resultat: ResultatDocument, reussite: string, echec: string): string {
  return resultat.message || (resultat.ok ? reussite : echec);
}

/** Runs a document action; a failure that throws is reported like one that answers. */
async function statutAction(action: () => Promise<ResultatDocument>, reussite: string, echec: string): Promise<string> {
  try {
    return messageActionGuide(await action(), reussite, echec);
  } catch {
    return echec;
  }
}

export function useGuideAide(modules: readonly DescripteurModule[], structure: Structure) {
  const sections = useMemo(() => sectionsGuideAide(modules), [modules]);
  const [orientation, setOrientation] = useState<Orientation>('portrait');
  const [visualiseurOuvert, setVisualiseurOuvert] = useState(false);
  const [statut, setStatut] = useState('');
  const guide = composerGuideAide({ orientation, structure, sections });

  const exporterGuideAide = async (ouvrirApres = false) => {
    setStatut(await statutAction(() => exporterPdf(guide, nomFichierGuideAide, ouvrirApres), 'Guide PDF enregistré.', "Échec de l'export PDF."));
  };

  const imprimerGuideAide = async () => {
    setStatut(await statutAction(() => imprimerOptionsDocument(guide), 'Impression prête.', 'Impression impossible.'));
  };

  return {
    guide,
    orientation,
    changerOrientation: setOrientation,
    visualiseurOuvert,
    statut,
    ouvrirVisualiseur: () => {
      setStatut('');
      setVisualiseurOuvert(true);
    },
    fermerVisualiseur: () => setVisualiseurOuvert(false),
    exporterGuideAide,
    imprimerGuideAide,
  };
}
