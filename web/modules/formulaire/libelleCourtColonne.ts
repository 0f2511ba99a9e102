// The short header of a column in a module's phone list, where a few letters must
// say which figure stands below.
import type { DescripteurChamp } from '../../foundation/modules/types';

/** A beginning of the text, letter case ignored; é, à and û may be typed without accent, a blank stands for any run of blanks. */
function debut(...formes: string[]): RegExp {
  const sources = formes.map((forme) =>
    forme
      .replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
      .replace(/é/g, '[ée]')
      .replace(/à/g, '[àa]')
      .replace(/û/g, '[ûu]')
      .replace(/ /g, '\\s+'),
  );
  return new RegExp(`^(?:${sources.join('|')})`, 'i');
}

const regles: ReadonlyArray<readonly [RegExp, string]> = [
  [debut('immatriculation'), 'Véhicule'],
  [debut('numéro', 'n°', 'référence', 'réf.'), 'Réf.'],
  [debut('catégorie'), 'Cat.'],
  [debut('conducteur'), 'Conducteur'],
  [debut('date'), 'Date'],
  [debut('montant réellement versé', 'versé'), 'Versé'],
  [debut('montant attendu', 'attendu'), 'Attendu'],
  [/^(?:reste\s+[àa]\s+verser)|arri[ée]r/i, 'Arriéré'],
  [debut('solde'), 'Solde'],
  [debut('coût'), 'Coût'],
  [debut('montant', 'total'), 'Montant'],
  [debut('prix', 'valeur'), 'Prix'],
];

const estStatut = debut('statut');

export function libelleCourtColonne(
  champ?: Pick<DescripteurChamp, 'libelle' | 'type'> | null,
  repli = '',
): string {
  const source = champ?.libelle ? champ.libelle : repli;
  const texte = source.replace(/\s*\([^)]*\)/g, '').trim();
  if (champ?.type === 'statut' || estStatut.test(texte)) return 'Statut';
  for (const [motif, entete] of regles) if (motif.test(texte)) return entete;
  if (texte.length <= 12) return texte;
  const premierMot = texte.split(/\s/)[0];
  if (premierMot.length >= 3 && premierMot.length <= 12) return premierMot;
  return texte;
}
