// Each module's sample records: generated on request, removed on request.
import { journaliser } from '../journal/journal';
import { modulesMetier } from '../modules/catalogue';
import { estampilleExemple } from '../modules/enveloppe';
import { appliquerCalculs, identifiantExemple } from '../modules/fiche';
import { regrouperAnnonces } from '../store/annonces';
import { baseLocale } from '../store/base';
import { ecrireListeTombstones, lireTombstones, remettreSurMarqueurs } from '../store/tombstones';

/**
 * Adds every sample whose id is free (a stored record with that id, whatever it holds,
 * is left alone) and journals how many were added, also none. A sample generated again
 * over its deletion marker is a new version of it and its marker goes, in the same
 * transaction (see `remettreSurMarqueurs`). The screens hear of it once, at the end.
 */
export function genererExemples(utilisateur: string): Promise<number> {
  return regrouperAnnonces(() => ajouterExemples(utilisateur));
}

async function ajouterExemples(utilisateur: string): Promise<number> {
  const maintenant = new Date().toISOString();
  let ajoutes = 0;
  for (const module of modulesMetier) {
    const fiches = baseLocale.tableFiches(module.table);
    for (const [index, exemple] of module.exemples.entries()) {
      const id = identifiantExemple(module, index + 1);
      const fiche = estampilleExemple(appliquerCalculs(module, exemple), id, maintenant);
      const ajoute = await baseLocale.transaction('rw', [fiches, baseLocale.meta], async () => {
        const [stockee, stockes] = await Promise.all([fiches.get(id), lireTombstones()]);
        if (stockee !== undefined) return false;
        const { poses, liste } = remettreSurMarqueurs([{ table: module.table, fiches: [fiche] }], stockes, maintenant);
        await Promise.all([fiches.bulkPut(poses[0].fiches), liste.length !== stockes.length && ecrireListeTombstones(liste)]);
        return true;
      });
      if (ajoute) ajoutes++;
    }
  }
  await journaliser(utilisateur, 'GENERATION_EXEMPLES', 'tous_modules', `nb=${ajoutes}`);
  return ajoutes;
}

/** Deletes the records whose `est_exemple` is exactly true, leaving no marker; told once, at the end. */
export function effacerExemples(utilisateur: string): Promise<number> {
  return regrouperAnnonces(() => retirerExemples(utilisateur));
}

async function retirerExemples(utilisateur: string): Promise<number> {
  let supprimes = 0;
  for (const module of modulesMetier) {
    const fiches = baseLocale.tableFiches(module.table);
    supprimes += await fiches.filter((fiche) => fiche.est_exemple === true).delete();
  }
  await journaliser(utilisateur, 'EFFACEMENT_EXEMPLES', 'tous_modules', `nb=${supprimes}`);
  return supprimes;
}
