// The copy of every record taken before an update is installed. Each copy
// replaces the previous one; nothing in the front-end reads it back.
import { configApplication } from '../configuration/configApplication';
import { journaliser } from '../journal/journal';
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { baseLocale } from '../store/base';
import { CLE_COPIE_PREVENTIVE, CLE_STRUCTURE } from '../store/types';

export interface CopiePreventiveMaj {
  cree_le_utc: string;
  version_avant_maj: string;
  identifiant_paquet: string;
  total_fiches: number;
  structure: unknown;
  comptes_nb: number;
  tables: Record<string, FicheModule[]>;
}

/** Raises when the store fails, so that no download starts without the copy. */
export async function sauvegardePreventive(
  utilisateur = 'proprietaire',
): Promise<{ ok: true; totalFiches: number; horodatageIso: string }> {
  const horodatageIso = new Date().toISOString();
  const tables: Record<string, FicheModule[]> = {};
  let totalFiches = 0;
  for (const module of modulesMetier) {
    const fiches = await baseLocale.tableFiches(module.table).toArray();
    tables[module.table] = fiches;
    totalFiches += fiches.length;
  }
  const structure = (await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur ?? null;
  const comptes_nb = await baseLocale.comptes.count();

  const copie: CopiePreventiveMaj = {
    cree_le_utc: horodatageIso,
    version_avant_maj: configApplication.version,
    identifiant_paquet: configApplication.identifiantPaquet,
    total_fiches: totalFiches,
    structure,
    comptes_nb,
    tables,
  };
  await baseLocale.meta.put({ cle: CLE_COPIE_PREVENTIVE, valeur: copie });
  await journaliser(utilisateur, 'SAUVEGARDE_PREVENTIVE_MAJ', configApplication.version, `${totalFiches} fiche(s) protégées`);
  return { ok: true, totalFiches, horodatageIso };
}
