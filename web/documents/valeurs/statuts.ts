// A free status text made short for a phone badge, and the badge colour it earns.

const REGLES_STATUT_COURT: ReadonlyArray<readonly [RegExp, string]> = [
  [/conforme|en\s+r[èe]gle/i, 'Conforme'],
  [/acquisition/i, 'Acquisition'],
  [/partiel/i, 'Partiel'],
  [/r[ée]paration|garage|immobilis|maintenance/i, 'Réparation'],
  [/d[ée]clar[ée]|signal[ée]/i, 'Déclaré'],
  [/vers[ée]e|contribution\s+vers/i, 'Versée'],
  [/vers[ée]|encaiss[ée]|sold[ée]/i, 'Versé'],
  [/clos|cl[ôo]tur[ée]|archiv[ée]|r[ée]solu|termin[ée]/i, 'Clos'],
  [/en\s+service|actif|active|exploitation/i, 'Actif'],
  [/attente|[àa]\s+valider|[àa]\s+pr[ée]voir/i, 'En attente'],
  [/en\s+cours|suivi/i, 'En cours'],
  [/retard|impay[ée]|arri[ée]r[ée]|[ée]chu/i, 'Retard'],
  [/annul[ée]|rejet[ée]|suspendu|r[ée]sili[ée]/i, 'Annulé'],
  [/pay[ée]|r[ée]gl[ée]/i, 'Payé'],
  [/valid[ée]|confirm[ée]|approuv[ée]/i, 'Validé'],
];

export type CouleurStatut = 'vert' | 'orange' | 'rouge' | 'gris' | '';

const COULEURS: ReadonlyArray<readonly [readonly string[], CouleurStatut]> = [
  [['impay'], 'rouge'],
  [['pay', 'valid', 'term', 'actif', 'service', 'confirm', 'conform', 'vers'], 'vert'],
  [['attent', 'cours', 'bas', 'planif', 'garage', 'répar', 'repar', 'partiel', 'acquis', 'déclar', 'declar', 'suivi'], 'orange'],
  [['annul', 'rejet', 'retard', 'suspend'], 'rouge'],
  [['archiv', 'clos', 'clôtur'], 'gris'],
];

export function statutCourt(statut: unknown): string {
  const texte = statut === null || statut === undefined ? '' : String(statut).trim();
  if (texte === '') return '—';
  const regle = REGLES_STATUT_COURT.find(([motif]) => motif.test(texte));
  if (regle) return regle[1];
  if (texte.length <= 12) return texte;
  const premierMot = texte.split(/[\s—–\-/]/)[0];
  return premierMot.length >= 4 && premierMot.length <= 12 ? premierMot : texte;
}

/** Always computed from the full status text, whatever the badge shows. */
export function couleurStatut(statut: unknown): CouleurStatut {
  const texte = statut === null || statut === undefined ? '' : String(statut).toLowerCase();
  const couleur = COULEURS.find(([mots]) => mots.some((mot) => texte.includes(mot)));
  return couleur ? couleur[1] : '';
}
