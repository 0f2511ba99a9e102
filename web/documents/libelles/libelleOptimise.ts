// Short labels, placeholders, hints and phone-row fitness of a module's fields,
// derived from the field's descriptor alone.
import { telephoneSupport } from '../../foundation/configuration/editeur';
import type { DescripteurChamp } from '../../foundation/modules/types';
import { estChampKilometrage, estChampMontant } from '../valeurs/genresChamp';
import { libellesCourtsParCle, parentheseDevise, reglesAbreviation, reglesLibellesCourts } from './reglesLibelles';
import { largeurTexteEm, majusculeInitiale, nettoyerFinLibelle } from './texteLibelle';

export interface LibelleOptimise {
  label: string;
  labelComplet: string;
  placeholder: string;
  hint: string;
  tooltip: string;
  largeurEmEstimee: number;
  compatibleDemiColonne: boolean;
  compatibleTiersColonne: boolean;
}

/** What the engine reads of a field; the foundation's descriptor fits it. */
export type ChampLibelle = Pick<DescripteurChamp, 'cle' | 'libelle' | 'obligatoire' | 'court' | 'options' | 'auto' | 'reference'> & {
  type?: string;
};

const LARGEUR_DEMI_MAX = 9.6;
const LARGEUR_TIERS_MAX = 6.8;
const OPTION_COURTE_MAX = 24;

const CLES_TEXTE_LONG = [
  'nom_complet', 'conducteur_nom', 'client_nom', 'patient_nom', 'beneficiaire', 'prestataire', 'fournisseur',
  'adresse', 'designation', 'intitule', 'objet', 'motif', 'marque_modele', 'conditions', 'observations',
  'commentaire', 'description', 'historique', 'circonstances',
];
const DEBUTS_TEXTE_COURT = [
  'code', 'ref', 'reference', 'numero', 'num', 'matricule', 'immatriculation', 'plaque', 'permis', 'chassis',
  'telephone', 'tel', 'whatsapp', 'heure', 'creneau', 'ville', 'commune', 'quartier', 'lieu', 'salle', 'lot',
  'categorie', 'serie', 'session', 'genre', 'sexe', 'civilite', 'pin',
];
const MOTS_TEXTE_COURT = ['telephone', 'tel', 'whatsapp', 'immatriculation', 'permis', 'heure', 'code', 'numero', 'matricule'];
const CLES_SELECT_LONG = ['pays', 'devise', 'modalite', 'mode_calcul', 'type_contrat', 'type_dossier', 'nature_piece'];
const TYPES_DEMI = ['date', 'montant', 'entier', 'decimal', 'calcule', 'statut'];
const TYPES_TIERS = ['decimal', 'entier', 'montant', 'calcule'];
const HINTS_IGNORES = ['fcfa', 'xaf', 'xof', 'cdf', 'auto'];

function typeDe(champ: ChampLibelle): string {
  return champ.type ?? 'texte';
}

function echapperRegex(texte: string): string {
  return texte.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Whether a text field holds short values: codes, phone numbers, towns … */
export function estTexteCourt(champ: ChampLibelle): boolean {
  const type = typeDe(champ);
  if (champ.reference || type === 'textarea' || type === 'reference') return false;
  const cle = (champ.cle ?? '').toLowerCase();
  if (CLES_TEXTE_LONG.some((mot) => cle.includes(mot))) return false;
  if (champ.auto) return true;
  if (DEBUTS_TEXTE_COURT.some((debut) => cle.startsWith(debut))) return true;
  if (MOTS_TEXTE_COURT.some((mot) => cle.includes(mot))) return true;
  return Boolean(champ.court);
}

/** The label without currency parentheses, with " (currency)" for money. */
export function libelleAvecDevise(libelle: string, estMontant: boolean, devise: string): string {
  const monnaie = (devise || 'FCFA').trim();
  const propre = (libelle ?? '')
    .replace(new RegExp(`\\s*\\(\\s*${echapperRegex(monnaie)}[^)]*\\)`, 'gi'), '')
    .replace(parentheseDevise, '')
    .replace(/\s{2,}/g, ' ')
    .trim();
  const nettoye = nettoyerFinLibelle(propre);
  return estMontant && monnaie !== '' ? `${nettoye} (${monnaie})` : nettoye;
}

function couperAvant(texte: string, separateur: RegExp, longueurMin: number): string {
  const morceau = separateur.exec(texte);
  if (!morceau) return texte;
  const avant = nettoyerFinLibelle(texte.slice(0, morceau.index));
  return avant.length >= longueurMin ? avant : texte;
}

function abreger(base: string): string {
  let texte = base;
  for (const [motif, remplacement] of reglesAbreviation) texte = texte.replace(motif, remplacement);
  texte = nettoyerFinLibelle(majusculeInitiale(texte));
  if (texte.length > 30) texte = couperAvant(texte, /,/, 10);
  if (texte.length > 32) texte = couperAvant(texte, /\set\s/i, 12);
  return texte || nettoyerFinLibelle(base);
}

function libelleCourt(cle: string, base: string): string {
  const parCle = libellesCourtsParCle.get(cle);
  if (parCle) return parCle;
  const regle = reglesLibellesCourts.find(([motif]) => motif.test(base));
  return regle ? regle[1] : abreger(base);
}

function optionsCourtes(champ: ChampLibelle): boolean {
  const options = champ.options ?? [];
  const plusLongue = options.reduce((max, option) => Math.max(max, option.length), 0);
  const cle = (champ.cle ?? '').toLowerCase();
  return plusLongue <= OPTION_COURTE_MAX && !CLES_SELECT_LONG.some((mot) => cle.includes(mot));
}

function placeholderDe(champ: ChampLibelle, court: string, montant: boolean, complet: string): string {
  const type = typeDe(champ);
  if (montant) return 'Ex. 25 000';
  if (estChampKilometrage(champ.cle, complet)) return 'Ex. 148 200';
  if (type === 'entier') return 'Ex. 1';
  if (type === 'decimal') return 'Ex. 10,5';
  if (/telephone|tel|whatsapp/i.test(champ.cle ?? '')) return `Ex. ${telephoneSupport}`;
  if (type === 'textarea') return 'Précisions ou notes (facultatif)';
  return `Saisir ${court.toLowerCase()}`;
}

function hintDe(champ: ChampLibelle, court: string, montant: boolean, parenthese: string | undefined): string {
  const type = typeDe(champ);
  if (parenthese && !HINTS_IGNORES.includes(parenthese.toLowerCase())) return majusculeInitiale(parenthese);
  if (montant) return 'Chiffres uniquement (espaces auto)';
  if (type === 'calcule') return 'Calcul automatique en temps réel';
  if (type === 'select' || type === 'statut') return 'Choisir une option';
  if (type === 'textarea') return 'Notes facultatives';
  return `Renseigner : ${court.toLowerCase()}`;
}

function largeurLibelle(label: string, obligatoire: boolean | undefined): number {
  return largeurTexteEm(obligatoire ? `${label} *` : label);
}

export function optimiserLibelle(champ: ChampLibelle, devise = 'FCFA'): LibelleOptimise {
  const type = typeDe(champ);
  const complet = (champ.libelle || champ.cle || '').trim();
  const cle = (champ.cle ?? '').trim().toLowerCase();
  const parenthese = /\(([^)]*)\)/.exec(complet)?.[1]?.trim();
  const base = complet.replace(parentheseDevise, '').trim();
  const court = libelleCourt(cle, base);
  const montant = estChampMontant(champ.cle, type);
  const label = libelleAvecDevise(court, montant, devise);
  const largeur = largeurLibelle(label, champ.obligatoire);
  const hint = hintDe(champ, court, montant, parenthese);

  const typeDemi =
    TYPES_DEMI.includes(type) || (type === 'select' && optionsCourtes(champ)) || (type === 'texte' && estTexteCourt(champ));
  const demi = typeDemi && !champ.reference && type !== 'textarea' && largeur <= LARGEUR_DEMI_MAX;
  return {
    label,
    labelComplet: complet,
    placeholder: placeholderDe(champ, court, montant, complet),
    hint,
    tooltip: `${complet} — ${hint}`,
    largeurEmEstimee: largeur,
    compatibleDemiColonne: demi,
    compatibleTiersColonne: demi && TYPES_TIERS.includes(type) && largeur <= LARGEUR_TIERS_MAX,
  };
}

/** Every field's label; labels that collide (any case) fall back to their full wording. */
export function libellesOptimises(champs: readonly ChampLibelle[], devise = 'FCFA'): Record<string, LibelleOptimise> {
  const resultats = champs.map((champ) => optimiserLibelle(champ, devise));
  const occurrences = new Map<string, number>();
  for (const r of resultats) occurrences.set(r.label.toLowerCase(), (occurrences.get(r.label.toLowerCase()) ?? 0) + 1);
  const parCle: Record<string, LibelleOptimise> = {};
  champs.forEach((champ, i) => {
    const r = resultats[i];
    if ((occurrences.get(r.label.toLowerCase()) ?? 0) > 1) {
      const montant = estChampMontant(champ.cle, typeDe(champ));
      const label = libelleAvecDevise(nettoyerFinLibelle(champ.libelle ?? ''), montant, devise);
      parCle[champ.cle] = { ...r, label, largeurEmEstimee: largeurLibelle(label, champ.obligatoire) };
    } else parCle[champ.cle] = r;
  });
  return parCle;
}

/** The label of a field in a record's WhatsApp summary. */
export function libelleResume(champ: ChampLibelle): string {
  if (estChampKilometrage(champ.cle, champ.libelle ?? '')) return 'Kilométrage';
  const texte = nettoyerFinLibelle(
    (champ.libelle || champ.cle || '')
      .replace(/\([^)]*\)/g, '')
      .replace(/\s{2,}/g, ' ')
      .trim(),
  );
  return texte || champ.libelle || '';
}
