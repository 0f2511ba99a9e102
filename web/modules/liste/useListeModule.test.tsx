// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import { moduleVentes } from '../../foundation/modules/ventes';
import { placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import * as chargement from './chargement';
import { useListeModule } from './useListeModule';

vi.mock('./chargement', async (original) => {
  const reel = await original<typeof import('./chargement')>();
  return { ...reel, fichesStockees: vi.fn(reel.fichesStockees) };
});

const lectures = vi.mocked(chargement.fichesStockees);
const fiche = (id: string) => ({ id, op_uuid: id, version_enregistrement: 1, cree_le: 'a', modifie_le: id, est_exemple: false, est_formation: false });
const ids = (fiches: readonly { id: string }[]) => fiches.map((f) => f.id).sort();

async function listeOuverte(tablesExternes?: Record<string, unknown[]>) {
  const rendu = renderHook(() => useListeModule({ config: moduleVentes, modeFormation: false, tablesExternes: tablesExternes as never }));
  // The screen asks for the first read when it opens.
  await act(() => rendu.result.current.chargerEnregistrements());
  lectures.mockClear();
  return rendu;
}

beforeEach(async () => {
  await viderBase();
});
afterEach(() => cleanup());

describe('la liste suit le magasin', () => {
  it('une écriture dans sa table paraît sans relecture demandée ; une autre table ne la relit pas', async () => {
    const { result } = await listeOuverte();
    expect(result.current.suitLaBase).toBe(true);
    await placerFiches(moduleParcelles.table, [fiche('autre')]);
    await placerFiches(moduleVentes.table, [fiche('v1')]);
    await waitFor(() => expect(ids(result.current.fiches)).toEqual(['v1']));
    expect(lectures).toHaveBeenCalledTimes(1);
  });

  it('des écritures pendant une lecture demandent une seule lecture de plus', async () => {
    const { result } = await listeOuverte();
    // Five writes, each its own transaction.
    await Promise.all(['v1', 'v2', 'v3', 'v4', 'v5'].map((id) => placerFiches(moduleVentes.table, [fiche(id)])));
    await waitFor(() => expect(ids(result.current.fiches)).toEqual(['v1', 'v2', 'v3', 'v4', 'v5']));
    expect(lectures.mock.calls.length).toBeLessThanOrEqual(2);
  });

  it('la copie d’un collaborateur ne suit pas le magasin', async () => {
    const { result } = await listeOuverte({ [moduleVentes.table]: [] });
    expect(result.current.suitLaBase).toBe(false);
    await placerFiches(moduleVentes.table, [fiche('v1')]);
    expect(lectures).not.toHaveBeenCalled();
    expect(result.current.fiches).toEqual([]);
  });
});
