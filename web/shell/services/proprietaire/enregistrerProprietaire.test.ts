import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { verifierJournal } from '../../../foundation/journal/journal';
import { hacherSecret } from '../../../foundation/secrets/hachage';
import * as reglages from '../../../foundation/store/parametres';
import { etatBase } from '../../../foundation/essais/scenariosStockage';
import { viderBase } from '../../../foundation/essais/viderBase';
import { structureParDefaut } from '../../../foundation/store/types';
import { enregistrerProprietaire, ProprietaireDejaCree } from './enregistrerProprietaire';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

const structure = { ...structureParDefaut, nomOrganisme: 'Ferme Kaya' };

beforeEach(async () => {
  vi.restoreAllMocks();
  await viderBase();
});

/** The rows of the three tables the owner's creation writes. */
async function lignes() {
  const { comptes, parametres, journal } = await etatBase();
  return { comptes, parametres, journal };
}

const nombres = async () => {
  const { comptes, parametres, journal } = await lignes();
  return { comptes: comptes.length, parametres: parametres.length, journal: journal.length };
};

describe('enregistrerProprietaire', () => {
  it('enregistre ensemble le compte, l’identité et « INITIALISATION »', async () => {
    const compte = await enregistrerProprietaire('Awa', '123456', structure);
    expect(Object.keys(compte)).toEqual([
      'id',
      'identifiant',
      'nom_affiche',
      'nom_complet',
      'role',
      'sel_hex',
      'pin_hash_hex',
      'actif',
      'cree_le',
    ]);
    expect(compte).toMatchObject({ identifiant: 'Awa', nom_affiche: 'Awa', nom_complet: 'Awa', role: 'proprietaire', actif: true });
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(compte.pin_hash_hex).toBe(await hacherSecret('123456', compte.sel_hex));
    expect(compte.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    const { comptes, parametres, journal } = await lignes();
    expect(comptes).toEqual([compte]);
    expect(parametres).toEqual([{ cle: 'structure', valeur: structure }]);
    const [entree] = journal;
    expect(entree).toMatchObject({ utilisateur: 'Awa', action: 'INITIALISATION', cible: 'appareil_maitre', details: 'Ferme Kaya' });
    expect(await verifierJournal()).toEqual({ intact: true, total: 1 });
  });

  it("le nom du signataire devient le nom complet", async () => {
    const avecSignataire = { ...structure, signataireNom: 'Awa Diallo' };
    expect((await enregistrerProprietaire('awa', '123456', avecSignataire)).nom_complet).toBe('Awa Diallo');
  });

  it('deux pages qui terminent en même temps laissent un seul Propriétaire', async () => {
    const resultats = await Promise.allSettled([
      enregistrerProprietaire('awa', '111111', structure),
      enregistrerProprietaire('moussa', '222222', structure),
    ]);
    expect(resultats.map((r) => r.status).sort()).toEqual(['fulfilled', 'rejected']);
    const refus = resultats.find((r) => r.status === 'rejected') as PromiseRejectedResult;
    expect(refus.reason).toBeInstanceOf(ProprietaireDejaCree);
    expect(refus.reason.message).toBe('Un compte Propriétaire existe déjà sur cet appareil : déverrouillez-le avec son code PIN.');
    expect(await nombres()).toMatchObject({ comptes: 1, journal: 1 });
  });

  it('un échec du stockage le dit en français et ne laisse rien à moitié fait', async () => {
    vi.spyOn(reglages, 'ecrireParametre').mockRejectedValueOnce(new Error('QuotaExceededError'));
    await expect(enregistrerProprietaire('awa', '123456', structure)).rejects.toThrow(
      "Le compte n'a pas pu être créé : l'appareil a refusé l'enregistrement.",
    );
    expect(await nombres()).toEqual({ comptes: 0, parametres: 0, journal: 0 });
    // L'assistant peut être relancé.
    await enregistrerProprietaire('awa', '123456', structure);
    expect(await nombres()).toMatchObject({ comptes: 1 });
  });
});
