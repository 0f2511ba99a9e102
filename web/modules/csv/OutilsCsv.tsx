// The two CSV items of the module's tools drawer; a pick during an import is ignored by the import itself.
import type { ChangeEvent } from 'react';
import { BoutonFichier } from '../../interface/BoutonFichier';
import { afficherIcone } from '../../interface/icones/afficherIcone';

interface Proprietes {
  peutEcrire: boolean;
  aDesVisibles: boolean;
  importEnCours: boolean;
  onImporter: (evenement: ChangeEvent<HTMLInputElement>) => void;
  onExporter: () => void;
}

export function OutilsCsv({ peutEcrire, aDesVisibles, importEnCours, onImporter, onExporter }: Proprietes) {
  return (
    <>
      {peutEcrire && (
        <BoutonFichier accept=".csv,text/csv" testId="importer-csv" onChange={onImporter}>
          {afficherIcone('importer')}
          {importEnCours ? ' Import CSV en cours…' : ' Importer CSV'}
        </BoutonFichier>
      )}
      <button type="button" className="talmor-btn" disabled={!aDesVisibles} onClick={onExporter}>
        {afficherIcone('exporter')}
        {' CSV'}
      </button>
    </>
  );
}
