// Records for the module screen's tests: a module's samples with their envelope, and
// real records built from given values.
import { appliquerCalculs, identifiantExemple, operationExemple } from '../../foundation/modules/fiche';
import type { DescripteurModule, FicheModule, ValeursFiche } from '../../foundation/modules/types';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { memoriserEtatModule } from '../liste/memoireModules';
import { etatVueInitial } from '../liste/memoireVue';

export function exemplesDuModule(module: DescripteurModule, modifieLe = '2026-11-01T08:00:00.000Z'): FicheModule[] {
  return module.exemples.map((exemple, index) => {
    const id = identifiantExemple(module, index + 1);
    return {
      ...appliquerCalculs(module, exemple),
      id,
      op_uuid: operationExemple(id),
      version_enregistrement: 1,
      cree_le: modifieLe,
      modifie_le: modifieLe,
      est_exemple: true,
      est_formation: false,
    };
  });
}

let compteur = 0;

/** A real record of the module: the given values over an envelope stamped `modifieLe`. */
export function ficheReelle(module: DescripteurModule, valeurs: ValeursFiche, modifieLe = '2026-12-01T08:00:00.000Z'): FicheModule {
  compteur += 1;
  return {
    ...appliquerCalculs(module, valeurs),
    id: `fiche-${compteur}`,
    op_uuid: `op-fiche-${compteur}`,
    version_enregistrement: 1,
    cree_le: modifieLe,
    modifie_le: modifieLe,
    est_exemple: false,
    est_formation: false,
  };
}

/** What a reload of the page does to the lists' views: every module back to its opening view. */
export function oublierEtatsModules(): void {
  for (const module of modulesMetier) memoriserEtatModule(module.id, etatVueInitial(module));
}

/**
 * Makes the page's store fail as a full disk does once `limite` records were put into
 * `table` (the end-to-end tests run it in the browser, so it uses nothing from outside);
 * returns the repair.
 */
export function panneMagasinApres(table: string, limite: number): () => void {
  const put = IDBObjectStore.prototype.put;
  let ecrits = 0;
  IDBObjectStore.prototype.put = function (this: IDBObjectStore, ...parametres: Parameters<IDBObjectStore['put']>) {
    if (this.name === table && ++ecrits > limite) throw new DOMException('Espace disque insuffisant', 'QuotaExceededError');
    return put.apply(this, parametres);
  };
  return () => {
    IDBObjectStore.prototype.put = put;
  };
}
