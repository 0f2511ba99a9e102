import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import {
  agencerFormulaire,
  maxChampsParLigne,
  profilLargeurChamp,
  repartirPourcentages,
  type ChampAgence,
} from './agencement';

// One field per weight, each of a kind whose profile gives exactly that weight.
function champsDePoids(poids: readonly number[]): ChampAgence[] {
  return poids.map((p, i) => {
    switch (p) {
      case 100:
        return { cle: `zone_${i}`, libelle: 'Notes', type: 'textarea' };
      case 40:
        return { cle: `designation_${i}`, libelle: 'Désignation', type: 'texte' };
      case 30:
        return { cle: `champ_libre_${i}`, libelle: 'Champ', type: 'texte' };
      case 20:
        return { cle: `jour_${i}`, libelle: 'Jour', type: 'date' };
      case 10:
        return { cle: `nb_${i}`, libelle: 'Nombre', type: 'entier' };
      default:
        throw new Error(`poids ${p} sans champ`);
    }
  });
}

/** Rows as lists of [weight, percentage], read back from the placements. */
function lignesDe(poids: readonly number[]): [number, number][][] {
  const placements = agencerFormulaire(champsDePoids(poids));
  const lignes: [number, number][][] = [];
  for (const placement of Object.values(placements)) {
    (lignes[placement.ligneIndex] ??= []).push([placement.poidsBase, placement.pourcentage]);
  }
  return lignes;
}

describe('agencerFormulaire', () => {
  it.each([
    {
      cas: 'rows fill up to 100 and 4 fields',
      poids: [20, 20, 30, 30, 20, 10, 20, 20, 100],
      attendu: [[[20, 20], [20, 20], [30, 30], [30, 30]], [[20, 29], [10, 14], [20, 29], [20, 28]], [[100, 100]]],
    },
    {
      cas: 'a lone field takes the last field of a full row before it',
      poids: [20, 20, 40, 30, 20, 10, 20, 20, 100],
      attendu: [
        [[20, 25], [20, 25], [40, 50]],
        [[30, 50], [20, 33], [10, 17]],
        [[20, 50], [20, 50]],
        [[100, 100]],
      ],
    },
    {
      cas: 'a lone field joins the row before up to 115',
      poids: [40, 40, 30, 100],
      attendu: [[[40, 37], [40, 36], [30, 27]], [[100, 100]]],
    },
    {
      cas: 'past 115 the row before gives up its last field',
      poids: [40, 40, 20, 30, 100],
      attendu: [[[40, 50], [40, 50]], [[20, 40], [30, 60]], [[100, 100]]],
    },
    {
      cas: 'a textarea first stands alone on row 0',
      poids: [100, 20, 20],
      attendu: [[[100, 100]], [[20, 50], [20, 50]]],
    },
    {
      cas: 'a short field between two textareas stays alone at 100',
      poids: [100, 20, 100],
      attendu: [[[100, 100]], [[20, 100]], [[100, 100]]],
    },
    {
      cas: 'a lone short field first keeps its row',
      poids: [20],
      attendu: [[[20, 100]]],
    },
    {
      cas: 'a fifth short field cannot join a row of 4: it takes that row\'s last field',
      poids: [10, 10, 10, 10, 10],
      attendu: [[[10, 34], [10, 33], [10, 33]], [[10, 50], [10, 50]]],
    },
  ])('$cas', ({ poids, attendu }) => {
    expect(lignesDe(poids)).toEqual(attendu);
  });

  it('gives nothing for no field', () => {
    expect(agencerFormulaire([])).toEqual({});
  });
});

describe('repartirPourcentages', () => {
  it.each([
    { poids: [], attendu: [] },
    { poids: [30], attendu: [100] },
    { poids: [20, 30, 50], attendu: [20, 30, 50] },
    { poids: [40, 40, 20, 10], attendu: [36, 36, 18, 10] },
    { poids: [10, 10, 10], attendu: [34, 33, 33] },
    { poids: [30, 20, 10, 20], attendu: [38, 25, 12, 25] },
    { poids: [20, 10, 20, 20], attendu: [29, 14, 29, 28] },
    { poids: [40, 40, 30], attendu: [37, 36, 27] },
  ])('$poids gives $attendu', ({ poids, attendu }) => {
    expect(repartirPourcentages(poids)).toEqual(attendu);
  });

  it('adds up to 100 with every share at least 10 for every row the layout can make', () => {
    const poidsPossibles = [10, 20, 30, 40];
    for (const a of poidsPossibles)
      for (const b of poidsPossibles)
        for (const c of poidsPossibles)
          for (const d of poidsPossibles) {
            // Rows never pass 115: the balancing pass stops there.
            if (a + b + c + d > 115) continue;
            const parts = repartirPourcentages([a, b, c, d]);
            expect(parts.reduce((x, y) => x + y, 0)).toBe(100);
            expect(Math.min(...parts)).toBeGreaterThanOrEqual(10);
          }
  });
});

describe('profilLargeurChamp', () => {
  const options = (longueur: number) => ['Court', 'x'.repeat(longueur)];
  it.each<[string, ChampAgence, string]>([
    ['a textarea', { cle: 'details', libelle: 'Détails', type: 'textarea' }, 'pleine_largeur'],
    ['a long-text key whatever its type', { cle: 'observations_terrain', libelle: 'Obs', type: 'texte' }, 'pleine_largeur'],
    ['"nb_manoeuvres" (whole short-number key)', { cle: 'nb_manoeuvres', libelle: 'Journaliers', type: 'entier' }, 'compact'],
    ['"nb_" alone is no short-number key', { cle: 'nb_', libelle: 'Divers', type: 'texte' }, 'genereux'],
    ['"superficie_hectares" falls to the code rule', { cle: 'superficie_hectares', libelle: 'Surface', type: 'entier' }, 'modere'],
    ['"densite_pieds" is a small count', { cle: 'densite_pieds', libelle: 'Pieds', type: 'entier' }, 'compact'],
    ['"prix_unitaire" entier with nothing else ends at rule 11', { cle: 'prix_unitaire', libelle: 'Prix', type: 'entier' }, 'genereux'],
    ['"prix_unitaire" entier marked court ends at rule 10', { cle: 'prix_unitaire', libelle: 'Prix', type: 'entier', court: true }, 'modere'],
    ['a label with the word Âge', { cle: 'chef', libelle: 'Âge du chef', type: 'texte' }, 'compact'],
    ['a label with "age" inside a word only', { cle: 'stock', libelle: 'Stockage', type: 'texte' }, 'genereux'],
    ['a textarea labelled Âge', { cle: 'x', libelle: 'Âge', type: 'textarea' }, 'pleine_largeur'],
    ['a date', { cle: 'jour', libelle: 'Jour', type: 'date' }, 'modere'],
    ['an amount', { cle: 'somme', libelle: 'Somme', type: 'montant' }, 'modere'],
    ['a computed field', { cle: 'reste_a_payer', libelle: 'Solde', type: 'calcule' }, 'modere'],
    ['a reference key "num_chantier"', { cle: 'num_chantier', libelle: 'N°', type: 'texte' }, 'modere'],
    ['"numeroter" is no reference key, yet holds "numero"', { cle: 'numeroter', libelle: 'x', type: 'texte' }, 'modere'],
    ['a select with a 37-character option', { cle: 'culture', libelle: 'Culture', type: 'select', options: ['Banane plantain (rejets sélectionnés)'] }, 'genereux'],
    ['a select of 24-character options', { cle: 'culture', libelle: 'Culture', type: 'select', options: options(24) }, 'modere'],
    ['a select of 25-character options', { cle: 'culture', libelle: 'Culture', type: 'select', options: options(25) }, 'genereux'],
    ['a select whose key names an organisation', { cle: 'categorie', libelle: 'Catégorie', type: 'select', options: options(5) }, 'genereux'],
    ['"fournisseur_magasin"', { cle: 'fournisseur_magasin', libelle: 'Fournisseur', type: 'texte' }, 'genereux'],
    ['"designation_intrant"', { cle: 'designation_intrant', libelle: 'Désignation', type: 'texte' }, 'etendu'],
    ['a label "Nom  complet"', { cle: 'personne', libelle: 'Nom  complet du chef', type: 'texte' }, 'etendu'],
    ['"chef_equipe_parcelle" marked court', { cle: 'chef_equipe_parcelle', libelle: "Chef d'équipe", type: 'texte', court: true }, 'modere'],
    ['"chef_equipe_parcelle" not court', { cle: 'chef_equipe_parcelle', libelle: "Chef d'équipe", type: 'texte' }, 'genereux'],
    ['"nom_parcelle"', { cle: 'nom_parcelle', libelle: 'Nom ou repère terrain', type: 'texte' }, 'genereux'],
    ['a label with the word adresse', { cle: 'x', libelle: 'Adresse postale', type: 'texte' }, 'genereux'],
    ['a label with Telephone without accents', { cle: 'contact', libelle: 'Numero de Telephone', type: 'texte' }, 'modere'],
    ['"tel" inside "hotel_nuit" (organisation first)', { cle: 'hotel_nuit', libelle: 'Nuit', type: 'texte' }, 'genereux'],
    ['a key with no type reads as texte', { cle: 'champ', libelle: 'Champ' }, 'genereux'],
    ['keys are trimmed and case is ignored', { cle: '  NB_SACS ', libelle: 'Sacs', type: 'texte' }, 'compact'],
  ])('%s', (_cas, champ, profil) => {
    expect(profilLargeurChamp(champ).profil).toBe(profil);
  });

  it('gives the profile its base weight', () => {
    expect(profilLargeurChamp({ cle: 'designation', libelle: 'x' })).toEqual({ profil: 'etendu', poidsBase: 40 });
  });
});

describe('the five modules', () => {
  it.each(modulesMetier.map((module) => [module.id, module] as const))('%s: every row fills 100 with 1 to 4 fields', (_id, module) => {
    const placements = agencerFormulaire(module.champs);
    expect(Object.keys(placements)).toEqual(module.champs.map((champ) => champ.cle));
    const lignes = new Map<number, number[]>();
    for (const placement of Object.values(placements)) {
      lignes.set(placement.ligneIndex, [...(lignes.get(placement.ligneIndex) ?? []), placement.pourcentage]);
      expect(placement.pourcentage).toBeGreaterThanOrEqual(10);
    }
    const indices = [...lignes.keys()];
    expect(indices).toEqual(indices.map((_, i) => i));
    for (const parts of lignes.values()) {
      expect(parts.length).toBeLessThanOrEqual(maxChampsParLigne);
      expect(parts.reduce((a, b) => a + b, 0)).toBe(100);
    }
    // The observations close every form on a row of their own.
    expect(placements.observations).toMatchObject({ profil: 'pleine_largeur', pourcentage: 100 });
  });

  it('lays out the sales form in the expected rows', () => {
    const ventes = modulesMetier.find((module) => module.id === 'module5')!;
    const placements = agencerFormulaire(ventes.champs);
    const resume = Object.values(placements).map((p) => `${p.ligneIndex}:${p.cle}:${p.pourcentage}`);
    expect(resume).toEqual([
      '0:num_bordereau:20',
      '0:date_vente:20',
      '0:acheteur_grossiste:30',
      '0:canal_ecoulement:30',
      '1:mode_reglement:43',
      '1:montant_attendu:29',
      '1:montant_verse:28',
      '2:reste_a_payer:50',
      '2:statut:50',
      '3:observations:100',
    ]);
  });
});
