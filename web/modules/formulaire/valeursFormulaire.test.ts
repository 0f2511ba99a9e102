import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { appliquerCalculs } from '../../foundation/modules/fiche';
import type { DescripteurModule } from '../../foundation/modules/types';
import { ficheAEnregistrer, validerValeurs, valeursCreation, valeursModification } from './valeursFormulaire';

const [parcelles, travaux, , , ventes] = modulesMetier;

describe('default values', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 10, 20, 8, 15, 0, 1234));
  });
  afterEach(() => vi.useRealTimers());

  it('fills the plots form: its own code, today, first options, empty texts and numbers', () => {
    const code = `PAR-2026-${String(Date.now()).slice(-4)}`;
    expect(valeursCreation(parcelles, {})).toEqual({
      code_parcelle: code,
      date_plantation: '20/11/2026',
      nom_parcelle: '',
      speculation_cultivee: 'Banane plantain (rejets sélectionnés)',
      superficie_hectares: '',
      densite_pieds: '',
      cout_mise_en_place: '',
      statut: 'En croissance végétative',
      observations: '',
    });
  });

  it.each(modulesMetier.map((module) => [module.id, module] as const))('%s: every date field is today', (_id, module) => {
    const valeurs = valeursCreation(module, {});
    for (const champ of module.champs.filter((c) => c.type === 'date')) expect(valeurs[champ.cle]).toBe('20/11/2026');
  });

  it('a new sale starts today, at the first options, empty amounts and a zero balance', () => {
    expect(appliquerCalculs(ventes, valeursCreation(ventes, {}))).toEqual({
      num_bordereau: '',
      date_vente: '20/11/2026',
      acheteur_grossiste: '',
      canal_ecoulement: 'Grossiste vivrier marché urbain',
      mode_reglement: 'Espèces à la pesée',
      montant_attendu: '',
      montant_verse: '',
      reste_a_payer: 0,
      statut: "Soldé à l'enlèvement",
      observations: '',
    });
  });

  it('a select or status without options defaults to the empty text', () => {
    const module = { ...travaux, champs: [{ cle: 'choix', libelle: 'Choix', type: 'select' as const, options: [] }] };
    expect(valeursCreation(module, {})).toEqual({ choix: '' });
  });

  it('a draft keeps its values; an empty or absent one takes the default; foreign keys stay', () => {
    const valeurs = valeursCreation(ventes, {
      num_bordereau: 'VAG-1',
      date_vente: '',
      montant_attendu: 5000,
      statut: 'Relance échéance',
      note_libre: 'gardée',
    });
    expect(valeurs).toMatchObject({
      num_bordereau: 'VAG-1',
      date_vente: '20/11/2026',
      montant_attendu: 5000,
      statut: 'Relance échéance',
      canal_ecoulement: 'Grossiste vivrier marché urbain',
      note_libre: 'gardée',
    });
  });
});

describe('edit values', () => {
  it('takes the field values and the id, never the envelope', () => {
    const fiche = {
      id: 'abc',
      op_uuid: 'op',
      version_enregistrement: 3,
      cree_le: 'x',
      modifie_le: 'y',
      est_exemple: true,
      est_formation: false,
      num_bordereau: 'VAG-9',
      montant_attendu: 0,
    };
    const valeurs = valeursModification(ventes, fiche);
    expect(valeurs.id).toBe('abc');
    expect(valeurs.num_bordereau).toBe('VAG-9');
    expect(valeurs.montant_attendu).toBe(0);
    expect(valeurs.observations).toBe('');
    expect(Object.keys(valeurs).sort()).toEqual([...ventes.champs.map((c) => c.cle), 'id'].sort());
  });
});

describe('the sales balance', () => {
  it.each([
    [500000, 200000, 300000],
    [200000, 500000, 0],
    ['', 1000, 0],
    [1000, '', 1000],
  ])('due %s, paid %s: balance %s', (attendu, verse, reste) => {
    expect(appliquerCalculs(ventes, { montant_attendu: attendu, montant_verse: verse }).reste_a_payer).toBe(reste);
  });

  it('follows the amounts as they are typed', () => {
    const saisies = [5, 50, 500, 5000, 50000, 500000];
    expect(saisies.map((n) => appliquerCalculs(ventes, { montant_attendu: n, montant_verse: 200 }).reste_a_payer)).toEqual([
      0, 0, 300, 4800, 49800, 499800,
    ]);
  });
});

describe('validation', () => {
  const champs: DescripteurModule = {
    ...ventes,
    champs: [
      { cle: 'nom', libelle: 'Nom du client', type: 'texte', obligatoire: true },
      { cle: 'jour', libelle: 'Jour de vente', type: 'date', obligatoire: true },
      { cle: 'echeance', libelle: 'Échéance', type: 'date' },
      { cle: 'montant', libelle: 'Montant dû', type: 'montant', obligatoire: true },
      { cle: 'sacs', libelle: 'Sacs', type: 'entier' },
      { cle: 'note', libelle: 'Note', type: 'texte' },
    ],
  };
  const valides = { nom: 'Awa', jour: '20/11/2026', echeance: '', montant: 0, sacs: '', note: '' };

  it('accepts a required amount of 0 and empty optional fields', () => {
    expect(validerValeurs(champs, valides)).toEqual({});
  });

  it.each([
    ['a required text of blanks', { nom: '   ' }, { nom: 'Le champ « Nom du client » est obligatoire.' }],
    ['a required text absent', { nom: undefined }, { nom: 'Le champ « Nom du client » est obligatoire.' }],
    ['a required date left empty: required, not format', { jour: '' }, { jour: 'Le champ « Jour de vente » est obligatoire.' }],
    ['31/02/2026', { jour: '31/02/2026' }, { jour: "La date 31/02/2026 n'existe pas dans le calendrier." }],
    ['a half date in an optional field', { echeance: '20/11' }, { echeance: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).' }],
    ['a year out of range', { echeance: '01/01/1899' }, { echeance: "L'année doit être comprise entre 1900 et 2100." }],
    ['a month out of range', { echeance: '01/13/2026' }, { echeance: 'Le mois doit être compris entre 01 et 12.' }],
    ['a negative amount', { montant: -5 }, { montant: 'Le champ « Montant dû » ne peut pas être négatif.' }],
    ['a negative count as text', { sacs: '-2' }, { sacs: 'Le champ « Sacs » ne peut pas être négatif.' }],
    ['a required amount empty: required first', { montant: '' }, { montant: 'Le champ « Montant dû » est obligatoire.' }],
    [
      'every faulty field at once',
      { nom: '', jour: '32/01/2026', montant: -1 },
      {
        nom: 'Le champ « Nom du client » est obligatoire.',
        jour: "La date 32/01/2026 n'existe pas dans le calendrier.",
        montant: 'Le champ « Montant dû » ne peut pas être négatif.',
      },
    ],
  ])('%s', (_cas, changement, erreurs) => {
    expect(validerValeurs(champs, { ...valides, ...changement })).toEqual(erreurs);
  });
});

describe('the record handed to the write', () => {
  it('is never a sample, and carries the edited id', () => {
    expect(ficheAEnregistrer({ a: 1, est_exemple: true }, null)).toEqual({ a: 1, est_exemple: false });
    expect(ficheAEnregistrer({ a: 1, id: 'x' }, 'x')).toEqual({ a: 1, id: 'x', est_exemple: false });
  });
});
