import { describe, expect, it } from 'vitest';
import type { MutationEnFile } from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import { attentesBanniere, auteurDe, fileDuCompte } from './fileParCompte';

const awa = { id: 'c-awa', identifiant: 'awa', nom_complet: 'Awa Diallo' } as Compte;
const moussa = { id: 'c-moussa', identifiant: 'moussa', nom_complet: 'Moussa Keita' } as Compte;
const ecrite = (op: string, par?: Compte): MutationEnFile => ({
  op_uuid: op,
  type: 'delete',
  table: 'parcelles',
  id: op,
  cree_le: '',
  ...(par ? { auteur: auteurDe(par) } : {}),
});
// One device, two accounts, and a write queued before writes kept their author.
const file = [ecrite('m1', moussa), ecrite('ancienne'), ecrite('a1', awa), ecrite('m2', moussa)];

describe('la file par compte', () => {
  it.each([
    ['Awa', awa, ['ancienne', 'a1'], [{ nom: 'Moussa Keita', nombre: 2 }]],
    ['Moussa', moussa, ['m1', 'ancienne', 'm2'], [{ nom: 'Awa Diallo', nombre: 1 }]],
    ['personne', null, ['ancienne'], [{ nom: 'Moussa Keita', nombre: 2 }, { nom: 'Awa Diallo', nombre: 1 }]],
  ])('connecté : %s', (_cas, compte, siennes, autres) => {
    expect(fileDuCompte(file, compte).map((m) => m.op_uuid)).toEqual(siennes);
    expect(attentesBanniere(file, compte)).toEqual({ enAttente: siennes.length, enAttenteAutres: autres });
  });

  it('un compte reçu sans id est reconnu à son identifiant ; sans rien qui le nomme, il ne signe pas', () => {
    expect(auteurDe({ identifiant: 'awa' } as Compte)).toEqual({ id: 'awa', nom: 'awa' });
    expect(auteurDe({} as Compte)).toBeUndefined();
  });
});
