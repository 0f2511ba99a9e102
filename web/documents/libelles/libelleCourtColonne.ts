// The short heading of a phone-list column, from the field's label (or the key when
// the field is unknown).

interface ChampColonne {
  libelle?: string;
  type?: string;
}

// Openings tested in order; "é" may be typed "e", "à" "a" and "û" "u", any case.
const REGLES_ENTETE: ReadonlyArray<readonly [RegExp, string]> = [
  [/^statut/i, 'Statut'],
  [/^immatriculation/i, 'Véhicule'],
  [/^(?:num[ée]ro|n°|r[ée]f[ée]rence|r[ée]f\.)/i, 'Réf.'],
  [/^cat[ée]gorie/i, 'Cat.'],
  [/^conducteur/i, 'Conducteur'],
  [/^date/i, 'Date'],
  [/^(?:montant\s+r[ée]ellement\s+vers[ée]|vers[ée])/i, 'Versé'],
  [/^(?:montant\s+attendu|attendu)/i, 'Attendu'],
  [/^reste\s+[àa]\s+verser|arri[ée]r/i, 'Arriéré'],
  [/^solde/i, 'Solde'],
  [/^co[ûu]t/i, 'Coût'],
  [/^(?:montant|total)/i, 'Montant'],
  [/^(?:prix|valeur)/i, 'Prix'],
];

export function libelleCourtColonne(champ: ChampColonne | undefined, secours = ''): string {
  const source = champ?.libelle || secours;
  const texte = source.replace(/\s*\([^)]*\)/g, '').trim();
  if (champ?.type === 'statut') return 'Statut';
  const regle = REGLES_ENTETE.find(([motif]) => motif.test(texte));
  if (regle) return regle[1];
  if (texte.length <= 12) return texte;
  const premierMot = texte.split(/\s/)[0];
  return premierMot.length >= 3 && premierMot.length <= 12 ? premierMot : texte;
}
