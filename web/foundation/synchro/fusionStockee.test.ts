import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { lireEntreesJournal } from '../journal/lectureJournal';
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { lireFiche, lireFichesTable, placerFiches } from '../store/fichesBrutes';
import { viderBase } from '../essais/viderBase';
import { ecrireFicheResolue, fusionnerTablesPaquet, lireTablesEtTombstones } from './fusionStockee';

const [PARCELLES, TRAVAUX] = modulesMetier.map((module) => module.table);

const fiche = (id: string, version = 1, champs: Record<string, unknown> = {}) =>
  ({ id, op_uuid: `op-${id}-${version}`, version_enregistrement: version, cree_le: 'a', modifie_le: 'a', est_exemple: false, est_formation: false, ...champs }) as FicheModule;

const acte = { utilisateur: 'koffi', action: 'CONFLIT_RESOLU_LOCAL', cible: `${PARCELLES}:p1`, details: 'version=4' };

beforeEach(viderBase);

describe('la fusion d’un paquet dans le magasin', () => {
  it('compte ajouts, remplacements et conflits sur toutes les tables', async () => {
    await placerFiches(PARCELLES, [fiche('p1', 1), fiche('p2', 2)]);
    const bilan = await fusionnerTablesPaquet(new Map([[PARCELLES, [fiche('p1', 2), fiche('p2', 2, { nom: 'autre' })]], [TRAVAUX, [fiche('t1')]]]));
    expect(bilan).toMatchObject({ ajoutes: 1, misAJour: 1, conflits: [{ table: PARCELLES, id: 'p2' }] });
    expect((await lireTablesEtTombstones()).tables).toMatchObject({ [PARCELLES]: [fiche('p1', 2), fiche('p2', 2)], [TRAVAUX]: [fiche('t1')] });
  });

  it('une écriture refusée dans une table n’en laisse aucune à moitié importée', async () => {
    const illisible = fiche('t1', 1, { rappel: () => undefined });
    await expect(fusionnerTablesPaquet(new Map([[PARCELLES, [fiche('p1')]], [TRAVAUX, [illisible]]]))).rejects.toThrow();
    expect(await lireFichesTable(PARCELLES)).toEqual([]);
  });
});

describe('un conflit réglé dans le magasin', () => {
  it('écrit la fiche retenue, calculée sur la fiche stockée, et son entrée de journal ensemble', async () => {
    await placerFiches(PARCELLES, [fiche('p1', 3)]);
    await ecrireFicheResolue(PARCELLES, 'p1', (stockee) => ({ fiche: { ...fiche('p1'), version_enregistrement: Number(stockee?.version_enregistrement) + 1 }, acte }));
    expect((await lireFiche(PARCELLES, 'p1'))?.version_enregistrement).toBe(4);
    expect((await lireEntreesJournal()).map((entree) => entree.action)).toEqual(['CONFLIT_RESOLU_LOCAL']);
  });

  it('une fiche que le magasin refuse ne laisse ni fiche ni entrée de journal', async () => {
    await placerFiches(PARCELLES, [fiche('p1', 3)]);
    await expect(ecrireFicheResolue(PARCELLES, 'p1', () => ({ fiche: fiche('p1', 4, { rappel: () => undefined }), acte }))).rejects.toThrow();
    expect(await lireFiche(PARCELLES, 'p1')).toEqual(fiche('p1', 3));
    expect(await lireEntreesJournal()).toEqual([]);
  });
});
