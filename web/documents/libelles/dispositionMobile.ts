// How the phone form puts fields side by side: three thirds, two halves or a whole row.
import { optimiserLibelle, type ChampLibelle, type LibelleOptimise } from './libelleOptimise';

export type LargeurMobile = 'third' | 'half' | 'full';

type Trois<T> = readonly [T, T, T];

export function peutPartagerEnTiers(champs: Trois<ChampLibelle>, libelles: Trois<LibelleOptimise>): boolean {
  if (!libelles.every((l) => l.compatibleTiersColonne)) return false;
  const cles = champs.map((c) => c.cle ?? '');
  if (cles.every((cle) => cle.includes('pct') || cle.includes('pourcent'))) return true;
  if (cles.every((cle) => cle.startsWith('part_'))) return true;
  const jointes = cles.join('|').toLowerCase();
  if (['cat_a', 'cat_b', 'cat_c'].some((cat) => jointes.includes(cat))) return true;
  const type = champs[0].type ?? 'texte';
  return champs.every((c) => (c.type ?? 'texte') === type);
}

export function dispositionMobile(champs: readonly ChampLibelle[], devise = 'FCFA'): Record<string, LargeurMobile> {
  const libelles = champs.map((champ) => optimiserLibelle(champ, devise));
  const disposition: Record<string, LargeurMobile> = {};
  let enAttente: string | null = null;
  let i = 0;
  while (i < champs.length) {
    if (
      enAttente === null &&
      i + 2 < champs.length &&
      peutPartagerEnTiers([champs[i], champs[i + 1], champs[i + 2]], [libelles[i], libelles[i + 1], libelles[i + 2]])
    ) {
      for (let j = i; j < i + 3; j += 1) disposition[champs[j].cle] = 'third';
      i += 3;
      continue;
    }
    const cle = champs[i].cle;
    if (libelles[i].compatibleDemiColonne) {
      if (enAttente === null) enAttente = cle;
      else {
        disposition[enAttente] = 'half';
        disposition[cle] = 'half';
        enAttente = null;
      }
    } else {
      if (enAttente !== null) disposition[enAttente] = 'full';
      enAttente = null;
      disposition[cle] = 'full';
    }
    i += 1;
  }
  if (enAttente !== null) disposition[enAttente] = 'full';
  return disposition;
}
