import { describe, expect, it } from 'vitest';
import { telephoneSupport } from '../../foundation/configuration/editeur';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { largeurTexteEm } from './texteLibelle';
import { libelleAvecDevise, libelleResume, libellesOptimises, optimiserLibelle, estTexteCourt, type ChampLibelle } from './libelleOptimise';

const champ = (cle: string, libelle: string, type = 'texte', extra: Partial<ChampLibelle> = {}): ChampLibelle => ({
  cle,
  libelle,
  type,
  ...extra,
});

describe('optimiserLibelle', () => {
  it('drops a long parenthesis and keeps it as the hint', () => {
    const r = optimiserLibelle(champ('quantite_unites', 'Quantité (sacs / unités)', 'entier', { obligatoire: true }));
    expect(r).toMatchObject({
      label: 'Quantité',
      labelComplet: 'Quantité (sacs / unités)',
      hint: 'Sacs / unités',
      placeholder: 'Ex. 1',
      tooltip: 'Quantité (sacs / unités) — Sacs / unités',
      largeurEmEstimee: 4.8,
      compatibleDemiColonne: true,
      compatibleTiersColonne: true,
    });
  });

  it('shortens a money label, appends the currency and measures it too wide for half a row', () => {
    const r = optimiserLibelle(champ('cout_acquisition', 'Montant total achat', 'montant', { obligatoire: true }), 'FCFA');
    expect(r).toMatchObject({
      label: 'Total achat (FCFA)',
      placeholder: 'Ex. 25 000',
      hint: 'Chiffres uniquement (espaces auto)',
      largeurEmEstimee: 9.76,
      compatibleDemiColonne: false,
      compatibleTiersColonne: false,
    });
  });

  it('cuts a long label at its first comma and never puts a note beside another field', () => {
    const r = optimiserLibelle(champ('observations', 'Nature du sol, accès piste & cultures associées', 'textarea'));
    expect(r).toMatchObject({
      label: 'Nature du sol',
      placeholder: 'Précisions ou notes (facultatif)',
      hint: 'Notes facultatives',
      compatibleDemiColonne: false,
    });
  });

  it.each([
    ['Nombre de sacs livrés au magasin et contrôlés', 'Nb sacs livrés au magasin'],
    // "Nb ouvriers" has fewer than 12 characters: the cut is refused.
    ['Nombre de ouvriers et ouvrières du chantier ce jour', 'Nb ouvriers et ouvrières du chantier ce jour'],
  ])('cuts "%s" before its "et" only when the start keeps 12 characters', (libelle, attendu) => {
    expect(optimiserLibelle(champ('nb', libelle)).label).toBe(attendu);
  });

  it('drops a long date parenthesis and turns it into the hint', () => {
    const r = optimiserLibelle(champ('date_semis', 'Date de semis (jour de mise en terre)', 'date'));
    expect(r.label).toBe('Date de semis');
    expect(r.hint).toBe('Jour de mise en terre');
    expect(r.compatibleDemiColonne).toBe(true);
  });

  it.each([
    ['immatriculation', "Numéro d'immatriculation du véhicule", 'Immatriculation'],
    ['plaque', "Numéro d'immatriculation", 'Immatriculation'],
    ['kilometrage', 'Relevé du compteur', 'Kilométrage (km)'],
    ['date_accident', "Numéro d'immatriculation", 'Date accident'],
    ['statut_x', 'Statut actuel d’exploitation', 'Statut'],
    ['reste', 'Montant restant à payer', 'Reste à payer'],
    ['x', 'Phrase secrète (6 caractères minimum)', 'Phrase secrète'],
  ])('key %s with label "%s" gives "%s"', (cle, libelle, attendu) => {
    expect(optimiserLibelle(champ(cle, libelle)).label).toBe(attendu);
  });

  it('takes the key table before any wording, and appends the currency to a money key', () => {
    expect(optimiserLibelle(champ('cout_total', 'Tout autre chose', 'montant')).label).toBe('Coût total (FCFA)');
    expect(optimiserLibelle(champ('cout_total', 'Tout autre chose', 'montant'), 'CDF').label).toBe('Coût total (CDF)');
    expect(optimiserLibelle(champ(' COUT_TOTAL ', 'Tout autre chose', 'texte')).label).toBe('Coût total');
  });

  it.each([
    ['Montant des frais (FCFA)', 'montant', 'Montant des frais (FCFA)'],
    ['Prix (F CFA / sac)', 'montant', 'Prix (FCFA)'],
    ['Référence du bon (auto)', 'texte', 'Réf. bon'],
    ['Heures travaillées (si besoin)', 'texte', 'Heures travaillées'],
  ])('abbreviates "%s" (%s) to "%s"', (libelle, type, attendu) => {
    expect(optimiserLibelle(champ('champ', libelle, type)).label).toBe(attendu);
  });

  it.each([
    ['montant', 'prix_sac', 'Ex. 25 000'],
    ['entier', 'kilometres_parcourus', 'Ex. 148 200'],
    ['entier', 'km_parcourus', 'Ex. 1'],
    ['entier', 'nb_sacs', 'Ex. 1'],
    ['decimal', 'poids', 'Ex. 10,5'],
    ['texte', 'telephone_client', `Ex. ${telephoneSupport}`],
    ['textarea', 'notes', 'Précisions ou notes (facultatif)'],
    ['texte', 'village', 'Saisir village natal'],
  ])('placeholder of a %s field %s is "%s"', (type, cle, attendu) => {
    expect(optimiserLibelle(champ(cle, 'Village natal', type)).placeholder).toBe(attendu);
  });

  it.each([
    ['Prix (FCFA)', 'montant', 'Chiffres uniquement (espaces auto)'],
    ['Code (auto)', 'texte', 'Renseigner : code'],
    ['Reste', 'calcule', 'Calcul automatique en temps réel'],
    ['Culture', 'select', 'Choisir une option'],
    ['Statut', 'statut', 'Choisir une option'],
    ['Lieu', 'texte', 'Renseigner : lieu'],
  ])('hint of "%s" (%s) is "%s"', (libelle, type, attendu) => {
    expect(optimiserLibelle(champ('zone', libelle, type)).hint).toBe(attendu);
  });

  it('never shares a row for a field that refers to another module', () => {
    const r = optimiserLibelle(champ('code_parcelle', 'Parcelle', 'texte', { reference: 'parcelles_terres_vives' }));
    expect(r.compatibleDemiColonne).toBe(false);
  });

  it.each([
    [['Maïs', 'Igname'], 'culture', true],
    [['Banane plantain (rejets sélectionnés)'], 'culture', false],
    [['XAF', 'XOF'], 'devise_vente', false],
    [undefined, 'culture', true],
  ])('a select with options %j and key %s is half-row: %s', (options, cle, attendu) => {
    expect(optimiserLibelle(champ(cle, 'Choix', 'select', { options })).compatibleDemiColonne).toBe(attendu);
  });

  it('gives every field of the five modules a non-empty label and hint', () => {
    for (const module of modulesMetier) {
      for (const c of module.champs) {
        const r = optimiserLibelle(c);
        expect(r.label, c.cle).not.toBe('');
        expect(r.hint, c.cle).not.toBe('');
        expect(r.tooltip.startsWith(c.libelle.trim())).toBe(true);
      }
    }
  });
});

describe('estTexteCourt', () => {
  it.each([
    [champ('nom_complet_client', 'Nom', 'texte', { court: true }), false],
    [champ('code_lot', 'Lot'), true],
    [champ('ville_livraison', 'Ville'), true],
    [champ('chef_equipe', 'Chef', 'texte', { auto: () => 'x' }), true],
    [champ('chef_equipe', 'Chef', 'texte', { court: true }), true],
    [champ('chef_equipe', 'Chef'), false],
    [champ('code_x', 'Code', 'textarea'), false],
    [champ('code_x', 'Code', 'texte', { reference: 'table' }), false],
    [champ('acheteur_telephone', 'Téléphone'), true],
  ])('%j gives %s', (c, attendu) => {
    expect(estTexteCourt(c)).toBe(attendu);
  });
});

describe('libelleAvecDevise', () => {
  it.each([
    ['Prix (FCFA / kg)', true, 'FCFA', 'Prix (FCFA)'],
    ['Prix (cdf)', true, 'CDF', 'Prix (CDF)'],
    ['Prix (XOF) et', false, 'FCFA', 'Prix'],
    ['Prix (XOF)', true, '', 'Prix (FCFA)'],
    ['Prix  total (USD)', true, 'CDF', 'Prix total (CDF)'],
  ])('"%s" money %s currency "%s" gives "%s"', (libelle, montant, devise, attendu) => {
    expect(libelleAvecDevise(libelle, montant, devise)).toBe(attendu);
  });
});

describe('libellesOptimises', () => {
  it('gives colliding short labels their own cleaned full labels and widths', () => {
    const champs = [
      champ('kilometrage', 'Kilométrage au départ', 'entier', { obligatoire: true }),
      champ('kilometrage_actuel', 'Kilométrage relevé ce jour et', 'entier'),
      champ('lieu', 'Lieu', 'texte'),
    ];
    const r = libellesOptimises(champs);
    expect(r.kilometrage.label).toBe('Kilométrage au départ');
    expect(r.kilometrage.largeurEmEstimee).toBe(largeurTexteEm('Kilométrage au départ *'));
    expect(r.kilometrage_actuel.label).toBe('Kilométrage relevé ce jour');
    expect(r.kilometrage_actuel.compatibleDemiColonne).toBe(optimiserLibelle(champs[1]).compatibleDemiColonne);
    expect(r.lieu.label).toBe('Lieu');
  });

  it('compares labels without regard to case and appends the currency on money collisions', () => {
    const r = libellesOptimises([
      champ('a', 'Montant versé', 'montant'),
      champ('b', 'montant versé', 'montant'),
    ]);
    expect(r.a.label).toBe('Montant versé (FCFA)');
    expect(r.b.label).toBe('montant versé (FCFA)');
  });
});

describe('libelleResume', () => {
  it.each([
    [champ('kilometrage_depart', 'Compteur'), 'Kilométrage'],
    [champ('prix', 'Prix unitaire (FCFA / sac) et'), 'Prix unitaire'],
    [champ('x', '(auto)'), '(auto)'],
    [champ('code', ''), 'code'],
  ])('%j reads "%s"', (c, attendu) => {
    expect(libelleResume(c)).toBe(attendu);
  });
});
