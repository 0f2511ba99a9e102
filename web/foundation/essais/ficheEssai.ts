// Test support: a stored record with its envelope filled in, for the tests that
// seed a module table; `champs` adds fields or replaces the envelope's.
import type { FicheModule } from '../modules/types';

export function ficheEssai(id: string, champs: Record<string, unknown> = {}): FicheModule {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-05-01T08:00:00.000Z',
    modifie_le: '2026-05-01T08:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    ...champs,
  } as FicheModule;
}
