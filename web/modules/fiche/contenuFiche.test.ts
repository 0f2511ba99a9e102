import { describe, expect, it } from 'vitest';
import { structureParDefaut } from '../../foundation/store/types';
import { moduleParId } from '../../foundation/modules/catalogue';
import type { FicheModule } from '../../foundation/modules/types';
import { ficheReelle } from '../essais/fichesModules';
import { apparierLargeurs, itemsFiche, statutFiche, texteResumeWhatsApp, titreFiche } from './contenuFiche';

const module1 = moduleParId('module1')!;
const module5 = moduleParId('module5')!;

describe('largeurs de la fiche', () => {
  it.each([
    [['half', 'half', 'full', 'half', 'full', 'half'], ['half', 'half', 'full', 'full', 'full', 'full']],
    [['half', 'half', 'half'], ['half', 'half', 'full']],
    [['full', 'half', 'half', 'full'], ['full', 'half', 'half', 'full']],
    [[], []],
  ] as const)('%j donne %j', (entree, attendu) => {
    expect(apparierLargeurs(entree)).toEqual(attendu);
  });

  it('26 caractères restent une demi-largeur (comme une valeur courte), 27 prennent la ligne', () => {
    const largeur = (valeur: string) =>
      itemsFiche(module1, ficheReelle(module1, { nom_parcelle: valeur, code_parcelle: 'P-1' }), 'FCFA').find((i) => i.cle === 'nom_parcelle')!.largeur;
    expect(largeur('x'.repeat(26))).toBe(largeur('x'));
    expect(largeur('x'.repeat(27))).toBe('full');
  });
});

describe('en-tête de la fiche', () => {
  it('sans valeur en première colonne, le titre prend les 8 premiers caractères de l’id', () => {
    const fiche: FicheModule = { ...ficheReelle(module5, {}), id: 'abcdefgh-1234' };
    fiche[module5.colonnes[0]] = undefined;
    expect(titreFiche(module5, fiche)).toBe('Fiche Vente agricole — abcdefgh');
  });

  it('sans statut, rien à afficher', () => {
    expect(statutFiche(module5, { ...ficheReelle(module5, {}), statut: '' })).toBe('');
  });
});

describe('récapitulatif WhatsApp', () => {
  it('module5 : les montants toujours, même vides ; un texte vide est omis', () => {
    const fiche = ficheReelle(module5, { num_bordereau: 'BV-7', acheteur_grossiste: 'Mama Nzoko', montant_attendu: 840000 });
    const texte = texteResumeWhatsApp(module5, { ...structureParDefaut, nomOrganisme: 'Ferme Kinkala' }, fiche, 'FCFA');
    expect(texte.split('\n')).toEqual([
      '*Ferme Kinkala — Vente agricole*',
      '- N° bordereau vente : BV-7',
      '- Acheteur / Commerçante : Mama Nzoko',
      '- Montant total pesée : 840\u00a0000 FCFA',
      '- Somme encaissée : 0 FCFA',
      '- Solde acheteur dû : 840\u00a0000 FCFA',
    ]);
  });
});
