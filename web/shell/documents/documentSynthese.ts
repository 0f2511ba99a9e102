// The dashboard's synthesis report: one row per business module with its record
// count and key indicators, over the records of the moment it was asked for.
import type { Orientation } from '../../documents';
import { configApplication } from '../../foundation/configuration/configApplication';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { afficherIndicateur } from '../../foundation/modules/indicateurs';
import type { DescripteurModule, ValeursFiche } from '../../foundation/modules/types';
import type { FicheDonnee } from '../../foundation/store/fiches';
import type { Structure } from '../../foundation/store/types';
import { fichesDesIndicateurs } from '../../modules/liste/indicateurs';
import { CODE_FICHIER, optionsShell } from './demandeDocument';
import type { DemandeDocumentApplication } from '../etat/etatDocuments';

/** Module tables by table name (the store's, or a collaborator's received copy); a missing table holds no record. */
export type TablesSynthese = Readonly<Record<string, readonly FicheDonnee[] | undefined>>;

export interface DonneesSynthese {
  tables: TablesSynthese;
  structure: Structure;
  /** "Équipe Wi-Fi" on a collaborator's page, else the device's short identifier, else "Local". */
  appareil: string;
  dateDocument: string;
}

export interface LignesSynthese {
  lignes: string[][];
  total: number;
}

function texteIndicateurs(module: DescripteurModule, fiches: readonly FicheDonnee[], devise: string): string {
  if (module.indicateurs.length === 0) return '—';
  const base = fichesDesIndicateurs(fiches) as readonly ValeursFiche[];
  return module.indicateurs
    .map((indicateur) => `${indicateur.libelle} : ${afficherIndicateur(indicateur, indicateur.formule(base), devise)}`)
    .join(' · ');
}

/** Training records never count; samples count, and carry the indicators only while alone. */
export function lignesSynthese(
  tables: TablesSynthese,
  devise: string,
  modules: readonly DescripteurModule[] = modulesMetier,
): LignesSynthese {
  let total = 0;
  const lignes = modules.map((module) => {
    const table = tables[module.table];
    const fiches = (Array.isArray(table) ? table : []).filter((fiche) => fiche?.est_formation !== true);
    total += fiches.length;
    return [module.nom, module.objetCentral, String(fiches.length), texteIndicateurs(module, fiches, devise)];
  });
  return { lignes, total };
}

export function demandeSynthese(donnees: DonneesSynthese, modules: readonly DescripteurModule[] = modulesMetier): DemandeDocumentApplication {
  const { structure } = donnees;
  const { lignes, total } = lignesSynthese(donnees.tables, structure.devise, modules);
  const entete = {
    titre: `Rapport de synthèse — ${structure.nomOrganisme}`,
    sousTitre: `${configApplication.nom} (v${configApplication.version})`,
    prefixeReference: 'SYN',
    dateDocument: donnees.dateDocument,
    structure,
  };
  return {
    nomBaseFichier: `Synthese-${CODE_FICHIER}`,
    orientation: 'portrait',
    construireOptions: (orientation: Orientation) =>
      optionsShell(
        entete,
        {
          pairesFiche: [
            { libelle: 'Entreprise / Structure', valeur: structure.nomOrganisme },
            { libelle: 'Appareil', valeur: donnees.appareil },
            { libelle: 'Total enregistrements', valeur: `${total} dossier(s)` },
          ],
          entetes: ['Module métier', 'Objet géré', 'Dossiers', 'Indicateurs clés'],
          lignes,
          ligneTotaux: ['TOTAL GÉNÉRAL', '', String(total), ''],
          alignements: ['left', 'left', 'right', 'left'],
        },
        orientation,
      ),
  };
}
