// The few columns a module's phone list shows, and the money totals under a list.
import type { DescripteurModule } from '../../foundation/modules/types';
import { versNombre } from '../../foundation/pays/nombre';
import { libelleCourtColonne } from '../libelles/libelleCourtColonne';
import { estChampMontant } from './genresChamp';
import { arrondirVersLeHaut } from './nombres';

export interface ColonneMobile {
  cle: string;
  libelleCourt: string;
  type: string;
  align: 'left' | 'center' | 'right';
  estMontant: boolean;
}

type ModuleColonnes = Pick<DescripteurModule, 'champs' | 'colonnes'>;

function alignementColonne(type: string, estMontant: boolean): ColonneMobile['align'] {
  if (estMontant || type === 'entier' || type === 'decimal') return 'right';
  if (type === 'statut' || type === 'date') return 'center';
  return 'left';
}

export function colonnesMobiles(module: ModuleColonnes, nombre = 3): ColonneMobile[] {
  const champ = (cle: string) => module.champs.find((c) => c.cle === cle);
  const candidates = module.colonnes.length > 0 ? [...module.colonnes] : module.champs.slice(0, nombre).map((c) => c.cle);
  if (candidates.length === 0 || nombre <= 0) return [];
  const [premiere] = candidates;
  const statut = candidates.find((cle) => champ(cle)?.type === 'statut');
  const montant = candidates.slice(1).find((cle) => estChampMontant(cle, champ(cle)?.type));
  const place = statut !== undefined ? nombre - 1 : nombre;

  const prises: string[] = [premiere];
  for (const cle of candidates.slice(1)) {
    if (prises.length >= place) break;
    if (cle === statut || cle === montant || prises.includes(cle)) continue;
    prises.push(cle);
  }
  if (montant !== undefined && !prises.includes(montant)) {
    if (prises.length < place) prises.push(montant);
    else if (prises.length >= 2) prises[prises.length - 1] = montant;
    else prises.push(montant);
  }
  if (statut !== undefined && !prises.includes(statut)) prises.push(statut);

  return prises.slice(0, nombre).map((cle) => {
    const c = champ(cle);
    const type = c?.type ?? 'texte';
    const estMontant = estChampMontant(cle, c?.type);
    return { cle, libelleCourt: libelleCourtColonne(c, cle), type, align: alignementColonne(type, estMontant), estMontant };
  });
}

/** Money column key to its sum in cents, or null when there is nothing to total. */
export function totauxMontants(
  fiches: ReadonlyArray<Readonly<Record<string, unknown>>>,
  colonnes: readonly ColonneMobile[],
): Record<string, number> | null {
  const montants = colonnes.filter((c) => c.estMontant);
  if (fiches.length === 0 || montants.length === 0) return null;
  const totaux: Record<string, number> = {};
  for (const colonne of montants) {
    let somme = 0;
    for (const fiche of fiches) somme += versNombre(fiche[colonne.cle]);
    totaux[colonne.cle] = arrondirVersLeHaut(somme, 2);
  }
  return totaux;
}
