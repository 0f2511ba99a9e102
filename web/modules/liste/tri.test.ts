import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { moduleVentes } from '../../foundation/modules/ventes';
import type { DescripteurModule } from '../../foundation/modules/types';
import { basculerTri, trierFiches, type EtatTri } from './tri';

const ids = (liste: readonly { id: unknown }[]) => liste.map((fiche) => fiche.id);

/** Records in their loaded order (newest first): a, b, c, d. */
const ventes = [
  { id: 'a', date_vente: '14/09/2026', montant_attendu: 500, reste_a_payer: 10, acheteur_grossiste: 'Émile', num_bordereau: 'V-10' },
  { id: 'b', date_vente: '02/10/2026', montant_attendu: '', reste_a_payer: 0, acheteur_grossiste: 'eric', num_bordereau: 'V-9' },
  { id: 'c', date_vente: 'à confirmer', montant_attendu: 500, reste_a_payer: 5, acheteur_grossiste: 'Zoé', num_bordereau: 'V-2' },
  { id: 'd', date_vente: '01/01/2027', reste_a_payer: 0, acheteur_grossiste: 'anne', num_bordereau: 'V-1' },
];

describe('tri', () => {
  it.each<[string, EtatTri, string[]]>([
    ['sans colonne, l’ordre chargé', { colonne: '', sens: 'asc' }, ['a', 'b', 'c', 'd']],
    ['date croissante : le mois compte avant le jour, un texte non-date trie par son texte', { colonne: 'date_vente', sens: 'asc' }, ['a', 'b', 'd', 'c']],
    ['date décroissante', { colonne: 'date_vente', sens: 'desc' }, ['c', 'd', 'b', 'a']],
    ['montant : vide et absent valent 0, les égaux gardent l’ordre chargé', { colonne: 'montant_attendu', sens: 'asc' }, ['b', 'd', 'a', 'c']],
    ['montant décroissant : les égaux gardent aussi l’ordre chargé', { colonne: 'montant_attendu', sens: 'desc' }, ['a', 'c', 'b', 'd']],
    ['champ calculé d’argent : numérique', { colonne: 'reste_a_payer', sens: 'asc' }, ['b', 'd', 'c', 'a']],
    ['texte en collation française, accents et casse à leur place', { colonne: 'acheteur_grossiste', sens: 'asc' }, ['d', 'a', 'b', 'c']],
    ['texte : V-10 après V-1 et V-2 (pas de tri numérique)', { colonne: 'num_bordereau', sens: 'asc' }, ['d', 'a', 'c', 'b']],
    ['clé qui n’est pas un champ : texte', { colonne: 'id', sens: 'desc' }, ['d', 'c', 'b', 'a']],
  ])('%s', (_cas, tri, attendus) => {
    expect(ids(trierFiches(moduleVentes, ventes, tri))).toEqual(attendus);
  });

  it('un entier trie en nombre', () => {
    const module: DescripteurModule = { ...moduleVentes, champs: [{ cle: 'sacs', libelle: 'Sacs', type: 'entier' }] };
    const fiches = [{ id: 'x', sacs: '10' }, { id: 'y', sacs: 9 }, { id: 'z' }];
    expect(ids(trierFiches(module, fiches, { colonne: 'sacs', sens: 'asc' }))).toEqual(['z', 'y', 'x']);
  });

  it('ne touche pas la liste reçue', () => {
    const copie = [...ventes];
    trierFiches(moduleVentes, ventes, { colonne: 'date_vente', sens: 'asc' });
    expect(ventes).toEqual(copie);
  });

  it('chaque colonne de chaque module trie sans erreur', () => {
    for (const module of modulesMetier) {
      for (const colonne of module.colonnes) {
        expect(trierFiches(module, [{ id: '1' }, { id: '2', [colonne]: 'x' }], { colonne, sens: 'asc' })).toHaveLength(2);
      }
    }
  });
});

describe('clic sur un en-tête', () => {
  it.each<[EtatTri, string, EtatTri]>([
    [{ colonne: 'date_vente', sens: 'desc' }, 'date_vente', { colonne: 'date_vente', sens: 'asc' }],
    [{ colonne: 'date_vente', sens: 'asc' }, 'date_vente', { colonne: 'date_vente', sens: 'desc' }],
    [{ colonne: 'date_vente', sens: 'desc' }, 'montant_verse', { colonne: 'montant_verse', sens: 'asc' }],
  ])('%j puis %s donne %j', (avant, cle, apres) => {
    expect(basculerTri(avant, cle)).toEqual(apres);
  });
});
