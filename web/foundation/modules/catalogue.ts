// The five business modules, in the order of menus, samples, the store's schema,
// backups, sync packages and the LAN snapshot.
import { moduleIntrants } from './intrants';
import { moduleParcelles } from './parcelles';
import { moduleRecoltes } from './recoltes';
import { moduleTravaux } from './travaux';
import type { DescripteurModule } from './types';
import { moduleVentes } from './ventes';

export const modulesMetier: readonly DescripteurModule[] = [
  moduleParcelles,
  moduleTravaux,
  moduleIntrants,
  moduleRecoltes,
  moduleVentes,
];

/** The store table names of the modules, in catalogue order. */
export const tablesModules: readonly string[] = modulesMetier.map((module) => module.table);

/** The module with this id; an unknown id gives the first module. */
export function moduleParId(id: string): DescripteurModule {
  return modulesMetier.find((module) => module.id === id) ?? modulesMetier[0];
}

/** The module whose records live in this table; none for an unknown table. */
export function moduleParTable(table: string): DescripteurModule | undefined {
  return modulesMetier.find((module) => module.table === table);
}
