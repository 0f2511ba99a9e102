// What a field holds, told from its key, type and label: money, a distance, a percentage.
// Each test ignores case; the word lists are the ones the displays are built on.

const CLES_NON_MONTANT = [
  'pct', 'pourcent', 'taux', 'nb_', 'nombre_', 'quantite', 'qte', 'duree', 'mois', 'jour', 'heure',
  'age', 'note', 'score', 'km', 'kilometr', 'annee',
];
const CLES_MONTANT = [
  'montant', 'solde', 'total', 'verse', 'attendu', 'arriere', 'avance', 'cout', 'prix', 'valeur',
  'recette', 'charge', 'benefice', 'marge', 'reste', 'acompte', 'tarif', 'frais', 'cotisation',
  'offrande', 'dime', 'loyer', 'salaire', 'caution', 'plafond', 'contrib', 'part_proprietaire',
  'part_conducteur', 'part_chauffeur', 'part_controleur', 'penalite', 'amende',
];
const TYPES_NUMERIQUES = ['calcule', 'entier', 'decimal'];
const CLES_PRIX_DISTANCE = ['tarif', 'prix', 'cout', 'montant'];

function contientUn(texte: string, mots: readonly string[]): boolean {
  return mots.some((mot) => texte.includes(mot));
}

export function estChampMontant(cle: string | undefined, type: string | undefined): boolean {
  if (type === 'montant') return true;
  const k = (cle ?? '').toLowerCase();
  if (contientUn(k, CLES_NON_MONTANT)) return false;
  return TYPES_NUMERIQUES.includes(type ?? '') && contientUn(k, CLES_MONTANT);
}

export function estChampKilometrage(cle: string | undefined, libelle = ''): boolean {
  const k = (cle ?? '').toLowerCase();
  const texte = `${k} ${libelle}`.toLowerCase();
  return (texte.includes('kilometr') || /\bkm\b/.test(texte)) && !contientUn(k, CLES_PRIX_DISTANCE);
}

export function estChampPourcentage(cle: string | undefined, libelle = ''): boolean {
  const k = (cle ?? '').toLowerCase();
  const texte = `${k} ${libelle}`.toLowerCase();
  const pourcent =
    texte.includes('_pct') ||
    /\bpct\b/.test(texte) ||
    texte.includes('pourcent') ||
    texte.trimStart().startsWith('%') ||
    /\(\s*%?\s*\)\s*$/.test(texte);
  return pourcent && !k.includes('montant');
}
