// Word lists that sort a field by its key: they let a module's descriptor be laid
// out well without carrying any layout hint of its own.

/** A plain substring test on the key, without regard to case. */
function motifContenant(mots: readonly string[]): RegExp {
  return new RegExp(mots.map(echapper).join('|'), 'i');
}

function echapper(mot: string): string {
  return mot.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Long free text: takes a whole row. */
export const motifTexteLong = motifContenant([
  'observation', 'observations', 'commentaire', 'commentaires', 'remarque', 'remarques',
  'notelong', 'note_long', 'noteslong', 'notes_long', 'descriptionlong', 'description_long',
  'protocole', 'programmedetail', 'programme_detail', 'consignes', 'bibliographie',
]);

/** Small counts and numbers; the whole key must be one of these. */
export const motifNombreCourt = new RegExp(
  '^(?:' +
    [
      'age', 'coefficient', 'coef', 'credit', 'credits', 'credit_ects', 'credits_ects',
      'credit_valides', 'credits_valides', 'seuil', 'seuil_alerte', 'seuil_mini',
      'nb_\\w+', 'nombre_\\w+', 'quantite', 'quantite_stock', 'qte', 'effectif',
      'effectif_presents', 'nouveaux_visiteurs', 'taille_foyer', 'duree', 'duree_jours',
      'duree_minutes', 'heures', 'heures_prevues', 'temps_compose', 'note', 'note_obtenue',
      'note_visee', 'taux', 'pourcent', 'pourcentage', 'rang', 'etage', 'places', 'chambres',
      'pax', 'score', 'code_postal', 'cp',
    ].join('|') +
    ')$',
  'i',
);

/** Money and measures: an "entier" field with such a key is not a small count. */
export const motifMontantOuMesure = motifContenant([
  'kilometr', 'compteur', 'annee', 'surface', 'superficie', 'montant', 'prix', 'cout', 'valeur',
  'budget', 'solde', 'reste', 'verse', 'attendu', 'salaire', 'loyer', 'taxe',
]);

export const motifNomOuIntitule = motifContenant([
  'nom_complet', 'nom_prenom', 'client_nom', 'patient_nom', 'conducteur_nom', 'nom_patient',
  'nom_client', 'nom_fidele', 'nom_organisme', 'nom_structure', 'signataire_nom', 'chauffeur',
  'beneficiaire', 'employe', 'salarie', 'fidele', 'responsable', 'prescripteur', 'enseignant',
  'designation', 'intitule', 'libelle', 'motif', 'sujet', 'theme', 'objet', 'formation', 'matiere',
  'medicament', 'article', 'prestation', 'evenement', 'email', 'courriel',
]);

export const motifAdresseOuOrganisme = motifContenant([
  'adresse', 'rue', 'avenue', 'boulevard', 'voie', 'lieu', 'emplacement', 'etablissement',
  'universite', 'centre', 'organisme', 'prestataire', 'fournisseur', 'grossiste', 'bailleur',
  'compagnie', 'hotel', 'destination', 'consulat', 'departement', 'ministere',
  'classe_therapeutique', 'categorie', 'rubrique', 'poste', 'volet', 'bloc', 'service', 'guichet',
  'chapitre', 'procedure', 'itineraire', 'trajet', 'bien', 'logement', 'immeuble', 'fonction',
  'signataire_fonction', 'mutuelle', 'entite',
]);

export const motifCodeCourt = motifContenant([
  'ville', 'commune', 'localite', 'quartier', 'cellule', 'pays', 'zone', 'telephone', 'tel',
  'whatsapp', 'date', 'statut', 'etat', 'mode_', 'sens', 'type_', 'session', 'serie', 'niveau',
  'salle', 'amphi', 'rayon', 'creneau', 'plaque', 'immatriculation', 'lot', 'code', 'ref',
  'reference', 'numero', 'num', 'matricule', 'civilite', 'sexe', 'genre', 'pin', 'identifiant',
  'kilometr', 'surface', 'superficie',
]);

/**
 * A label test on whole words: a word stands between the ends of the text or
 * characters that are neither letters (accented ones included), digits nor "_".
 * The character before the word is matched rather than looked behind at:
 * older phone browsers refuse look-behind and the whole page would not load.
 */
export function motDansLibelle(source: string): RegExp {
  return new RegExp(`(?:^|[^\\p{L}\\d_])(?:${source})(?![\\p{L}\\d_])`, 'iu');
}
