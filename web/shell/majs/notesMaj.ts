// How the updates screen words the release notes, the held update and its progress.
import type { EntreeNotesVersion } from '../../foundation/maj/notes';

export const categoriesNouveautes = ['Tout', 'Nouveautés', 'Améliorations', 'Corrections'] as const;
export type CategorieNouveautes = (typeof categoriesNouveautes)[number];

/** "filtre-maj-" and the tab's text in lower case without accents. */
export function testIdFiltre(categorie: CategorieNouveautes): string {
  return `filtre-maj-${categorie.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase()}`;
}

export interface VersionAffichee extends EntreeNotesVersion {
  /** The running version: open, badge "vert" and " (Version actuelle)". */
  actuelle: boolean;
}

/** The versions with their changes of the category; a version left with none is not shown. */
export function versionsFiltrees(versions: readonly EntreeNotesVersion[], categorie: CategorieNouveautes): VersionAffichee[] {
  return versions
    .map((version, i) => ({
      ...version,
      actuelle: i === 0,
      changements: version.changements.filter((c) => categorie === 'Tout' || c.categorie === categorie),
    }))
    .filter((version) => version.changements.length > 0);
}

export const libellePoints = (n: number) => `${n} point${n > 1 ? 's' : ''}`;

export function classeBadgeCategorie(categorie: string): string {
  if (categorie === 'Nouveautés') return 'talmor-badge vert';
  if (categorie === 'Améliorations') return 'talmor-badge';
  return 'talmor-badge orange';
}

/** " · Taille : 15.2 Mo" for a size in bytes; nothing without a usable size. */
export function libelleTaille(tailleOctets: unknown): string {
  const octets = typeof tailleOctets === 'number' ? tailleOctets : typeof tailleOctets === 'string' ? Number(tailleOctets) : NaN;
  if (!Number.isFinite(octets) || octets <= 0) return '';
  return ` · Taille : ${(octets / 1_048_576).toFixed(1)} Mo`;
}

export interface ProgressionMaj {
  pourcentage: number;
  recuMo: number;
  totalMo: number;
  etape: string;
}

/** "20 %", then " (3.5 Mo / 15.2 Mo)" once megabytes were received. */
export function texteProgression({ pourcentage, recuMo, totalMo }: ProgressionMaj): string {
  if (!(recuMo > 0)) return `${pourcentage} %`;
  return `${pourcentage} % (${recuMo} Mo${totalMo > 0 ? ` / ${totalMo} Mo` : ''})`;
}

/** The bar never draws narrower than 2 % nor wider than the track. */
export function largeurBarre(pourcentage: number): number {
  return Math.min(100, Math.max(2, Number.isFinite(pourcentage) ? pourcentage : 0));
}
