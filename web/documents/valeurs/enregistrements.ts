// What a record is called on screen, and whether a document is a money document.

const RADICAUX_FINANCIERS = [
  'contrat', 'reçu', 'recu', 'quittance', 'facture', 'vente', 'versement', 'caisse', 'encaissement',
  'paiement', 'paie', 'bulletin', 'cotisation', 'loyer', 'acompte', 'solde', 'décharge', 'decharge',
  'indemnit', 'contribution', 'honoraire', 'devis', 'commande', 'règlement', 'reglement',
];

/** Whether a document about these texts (object, title, table) is a financial piece. */
export function estPieceFinanciere(texte: string, second = ''): boolean {
  const joint = `${texte ?? ''} ${second ?? ''}`.toLowerCase();
  return RADICAUX_FINANCIERS.some((radical) => joint.includes(radical));
}

const CLES_LIBELLE = [
  'numero_evenement', 'numero_contrat', 'reference_versement', 'reference_dossier', 'immatriculation',
  'nom_complet', 'designation', 'libelle', 'numero_dossier', 'code_client', 'code_produit',
  'reference_article', 'numero', 'id',
];

function texteNonVide(valeur: unknown): string {
  return valeur === null || valeur === undefined ? '' : String(valeur).trim();
}

/** The first filled key of the usual naming keys, else of any numbering key, else the id. */
export function libelleEnregistrement(fiche: Readonly<Record<string, unknown>>): string {
  for (const cle of CLES_LIBELLE) {
    const texte = texteNonVide(fiche[cle]);
    if (texte) return texte;
  }
  for (const [cle, valeur] of Object.entries(fiche)) {
    if (!/^(?:numero|reference|code)/.test(cle)) continue;
    const texte = texteNonVide(valeur);
    if (texte) return texte;
  }
  return texteNonVide(fiche.id);
}
