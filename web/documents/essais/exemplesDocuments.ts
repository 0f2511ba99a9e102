// Sample documents for the tests and the benchmark: a sales list of any length, a
// record sheet of a financial piece and a help-guide page, holding every character
// the documents print (accents, « », —, …, œ, no-break and narrow no-break spaces).
import { moduleVentes, resteAPayer } from '../../foundation/modules/ventes';
import { versNombre } from '../../foundation/pays/nombre';
import type { ValeursFiche } from '../../foundation/modules/types';
import { structureParDefaut, type Structure } from '../../foundation/store/types';
import type { OptionsDocument, Orientation } from '../modele/types';
import { formaterValeurChamp } from '../valeurs/formatValeur';
import { montantEnLettres } from '../valeurs/montantEnLettres';

export const structureExemple: Structure = {
  ...structureParDefaut,
  nomOrganisme: 'Domaine Terres Vives — Coopérative « Œuvre commune »',
  niveaux: ['Direction des exploitations', 'Service trésorerie & ventes'],
  mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
  villeSignature: 'Brazzaville',
  signataireTitre: 'M.',
  signataireNom: 'Éloi Ngoma',
  signataireFonction: 'Le Gérant',
};

const COLONNES_LISTE = ['num_bordereau', 'date_vente', 'acheteur_grossiste', 'canal_ecoulement', 'montant_attendu', 'montant_verse', 'reste_a_payer', 'statut'];

/** The n-th sales record, drawn from the module's samples with varied amounts. */
export function venteExemple(n: number): ValeursFiche {
  const modele = moduleVentes.exemples[n % moduleVentes.exemples.length];
  const attendu = 150_000 + ((n * 7919) % 4_850_000);
  const verse = n % 3 === 0 ? attendu : Math.round(attendu * ((n % 5) / 5));
  const valeurs: ValeursFiche = {
    ...modele,
    num_bordereau: `VAG-2026-${String(n + 1).padStart(4, '0')}`,
    date_vente: `${String((n % 28) + 1).padStart(2, '0')}/${String((n % 12) + 1).padStart(2, '0')}/2026`,
    acheteur_grossiste: `${modele.acheteur_grossiste} n° ${n + 1}${n % 4 === 0 ? ' — lot « pilote »…' : ''}`,
    montant_attendu: attendu,
    montant_verse: verse,
  };
  return { ...valeurs, reste_a_payer: resteAPayer(valeurs) };
}

/** A list document of n sales records with its totals row, as the module screen builds it. */
export function listeVentesExemple(n: number, orientation: Orientation = 'landscape', colonnes: readonly string[] = COLONNES_LISTE): OptionsDocument {
  const champs = colonnes.map((cle) => moduleVentes.champs.find((c) => c.cle === cle)!);
  const fiches = Array.from({ length: n }, (_, i) => venteExemple(i));
  const argent = (cle: string) => champs.find((c) => c.cle === cle)!;
  const somme = (cle: string) => fiches.reduce((total, f) => total + versNombre(f[cle]), 0);
  const alignements = champs.map((c) => (c.type === 'montant' || c.type === 'calcule' ? 'right' : c.type === 'date' || c.type === 'statut' ? 'center' : 'left'));
  return {
    titre: `${moduleVentes.nom} — Liste (${n})`,
    dateDocument: '14/12/2026',
    structure: structureExemple,
    entetes: champs.map((c) => c.libelle),
    lignes: fiches.map((f) => champs.map((c) => formaterValeurChamp(c, f[c.cle]))),
    ligneTotaux: champs.map((c, i) =>
      i === 0 ? 'TOTAL' : c.type === 'montant' || c.type === 'calcule' ? formaterValeurChamp(argent(c.cle), somme(c.cle)) : '',
    ),
    alignements,
    densiteTableau: 'normal',
    signable: true,
    orientation,
  };
}

/** One sale's sheet: pairs, a full-width note and the amount in words. */
export function ficheVenteExemple(orientation: Orientation = 'portrait'): OptionsDocument {
  const fiche = venteExemple(1);
  return {
    titre: 'Facture bord champ et état de trésorerie du terres vives A4',
    sousTitre: `${moduleVentes.objetCentral} · ${fiche.num_bordereau}`,
    reference: 'FIC-TVX-MODULE5',
    dateDocument: '14/12/2026',
    structure: structureExemple,
    pairesFiche: moduleVentes.champs.map((c) => ({
      libelle: c.libelle,
      valeur: formaterValeurChamp(c, fiche[c.cle]),
      estMontant: c.type === 'montant' || c.type === 'calcule',
      pleineLargeur: c.type === 'textarea',
    })),
    mentionSommeEnLettres: montantEnLettres(fiche.montant_attendu),
    entetes: [],
    lignes: [],
    signable: true,
    orientation,
  };
}

/** A help page: sections in both frames, bullets and a small table; not signed. */
export function guideExemple(): OptionsDocument {
  return {
    titre: "Guide d'aide — Première prise en main",
    sousTitre: 'Œuvrer sans connexion : fiches, documents A4 et sauvegardes',
    reference: 'AIDE-TVX',
    dateDocument: '14/12/2026',
    structure: structureExemple,
    entetes: [],
    lignes: [],
    sections: [
      {
        titre: '1. Saisir une vente',
        encadre: 'simple',
        paragraphes: ['Ouvrez « Ventes », touchez « Nouvelle fiche » puis enregistrez… La somme de 1\u00a0250\u00a0000 FCFA s’affiche groupée.'],
        points: ['Surface : 12\u202f500 m² — soit 1,25 ha', 'Cœur de l’œuvre : la trésorerie'],
        tableau: { entetes: ['Étape', 'Geste'], lignes: [['1', 'Ouvrir'], ['2', 'Saisir'], ['3', 'Enregistrer']] },
      },
      { titre: '2. Mentions légales', encadre: 'juridique', paragraphes: ['Données 100 % hors ligne, gardées sur cet appareil.'] },
      { titre: '3. Sans cadre', paragraphes: [] },
    ],
    signable: false,
    orientation: 'portrait',
  };
}
