// The field-by-field comparison the conflict dialog shows: one row per field
// key of either record, envelope keys left out, values shown as plain text.
import { moduleParTable } from '../../foundation/modules/catalogue';
import type { FicheDonnee } from '../../foundation/modules/enveloppe';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { clesComparees, texteValeurConflit } from '../../foundation/synchro/comparaison';

export interface LigneConflit {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differente: boolean;
}

/** The version a column heading shows: 1 when the record has none. */
export function versionAffichee(fiche: FicheDonnee): string {
  const version = fiche.version_enregistrement;
  return version === undefined || version === null || version === '' ? '1' : String(version);
}

/** The module's name, or the table name when no module keeps that table. */
export function nomModuleConflit(conflit: ConflitSynchronisation): string {
  return moduleParTable(conflit.table)?.nom ?? conflit.table;
}

/** The words a column heading adds when its side's record was deleted since the dialog showed it. */
export const MENTION_SUPPRIMEE = 'supprimée depuis';

/** A column's heading: its name and version, and whether its record was deleted since. */
export function enteteColonne(conflit: ConflitSynchronisation, cote: 'local' | 'distant'): string {
  const nom = cote === 'local' ? 'Ma version locale' : 'Version distante / Maître';
  const version = `v${versionAffichee(conflit[cote])}`;
  return conflit.supprimee === cote ? `${nom} (${version}, ${MENTION_SUPPRIMEE})` : `${nom} (${version})`;
}

/** One side's value as the dialog shows it: none at all once its record was deleted since. */
function texteCote(conflit: ConflitSynchronisation, cote: 'local' | 'distant', cle: string): string {
  return texteValeurConflit(conflit.supprimee === cote ? undefined : conflit[cote][cle]);
}

export function lignesConflit(conflit: ConflitSynchronisation): LigneConflit[] {
  const champs = moduleParTable(conflit.table)?.champs ?? [];
  return clesComparees(conflit.local, conflit.distant).map((cle) => {
    const local = texteCote(conflit, 'local', cle);
    const distant = texteCote(conflit, 'distant', cle);
    const libelle = champs.find((champ) => champ.cle === cle)?.libelle ?? cle;
    return { cle, libelle, local, distant, differente: local !== distant };
  });
}

/** "Conflit de synchronisation (3 restants)" */
export function titreConflits(nombre: number): string {
  return `Conflit de synchronisation (${nombre} restant${nombre > 1 ? 's' : ''})`;
}

/** "2 conflits de synchronisation en attente de votre choix": the line shown while the dialog is put off. */
export function texteConflitsEnAttente(nombre: number): string {
  const s = nombre > 1 ? 's' : '';
  return `${nombre} conflit${s} de synchronisation en attente de votre choix`;
}
