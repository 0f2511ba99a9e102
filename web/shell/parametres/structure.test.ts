import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import * as reglages from '../../foundation/store/parametres';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut } from '../../foundation/store/types';
import { enregistrerStructure, MESSAGE_STRUCTURE_NON_ENREGISTREE, type EtatStructureRacine, type RacineStructure } from './structure';

beforeEach(async () => {
  await viderBase();
});

function racine({ utilisateur = 'awa' as string | null, partageActif = false } = {}) {
  const appels: string[] = [];
  let etat: EtatStructureRacine = {
    structureCourante: structureParDefaut,
    messageParametres: '',
    utilisateurCourant: utilisateur === null ? null : ({ identifiant: utilisateur } as Compte),
    etatServeurWifi: { actif: partageActif } as EtatServeurWifi,
  };
  const r: RacineStructure = {
    lireEtat: () => etat,
    mettreAJour: (changement) => {
      const champs = typeof changement === 'function' ? changement(etat) : changement;
      if (champs.structureCourante) appels.push(`structure:${champs.structureCourante.nomOrganisme}`);
      if (champs.messageParametres !== undefined) appels.push(`message:${champs.messageParametres}`);
      etat = { ...etat, ...champs };
    },
    synchroniserPosteMaitre: () => appels.push('synchro'),
  };
  return { r, appels };
}

describe('enregistrerStructure', () => {
  it("range l'identité, la journalise et affiche le message par défaut", async () => {
    const { r, appels } = racine();
    const structure = { ...structureParDefaut, nomOrganisme: 'Ferme des Collines' };
    await enregistrerStructure(r, structure);
    expect(appels).toEqual(['structure:Ferme des Collines', 'message:', 'message:Identité et préférences documentaires enregistrées.']);
    expect(await reglages.lireParametre('structure')).toEqual(structure);
    const [entree] = await lireEntreesJournal();
    expect(entree).toMatchObject({ utilisateur: 'awa', action: 'MAJ_PARAMETRES', cible: 'structure', details: 'Ferme des Collines' });
  });

  it("un nom vide est rangé tel quel ; sans utilisateur, l'auteur est « proprietaire »", async () => {
    const { r } = racine({ utilisateur: null });
    await enregistrerStructure(r, { ...structureParDefaut, nomOrganisme: '' }, 'autre message');
    expect((await lireEntreesJournal()).at(-1)).toMatchObject({ utilisateur: 'proprietaire', details: '' });
  });

  it.each([
    [true, ['structure:F', 'message:', 'message:m', 'synchro']],
    [false, ['structure:F', 'message:', 'message:m']],
  ])('partage actif %s : un cycle de partage après chaque écriture ou aucun', async (partageActif, attendus) => {
    const { r, appels } = racine({ partageActif });
    await enregistrerStructure(r, { ...structureParDefaut, nomOrganisme: 'F' }, 'm');
    expect(appels).toEqual(attendus);
  });

  it("un stockage en échec efface le succès précédent, le dit, garde l'identité en mémoire et ne journalise rien", async () => {
    const { r, appels } = racine({ partageActif: true });
    await enregistrerStructure(r, { ...structureParDefaut, nomOrganisme: 'F' });
    appels.length = 0;
    const echec = vi.spyOn(reglages, 'ecrireParametre').mockRejectedValueOnce(new Error('disque plein'));
    expect(await enregistrerStructure(r, { ...structureParDefaut, nomOrganisme: 'G' })).toBe(false);
    expect(appels).toEqual(['structure:G', 'message:', `message:${MESSAGE_STRUCTURE_NON_ENREGISTREE}`]);
    expect(r.lireEtat().structureCourante.nomOrganisme).toBe('G');
    expect(await reglages.lireParametre('structure')).toMatchObject({ nomOrganisme: 'F' });
    expect(await lireEntreesJournal()).toHaveLength(1);
    echec.mockRestore();
  });
});
