// The certificate and the diploma: the request every version is built from, their
// texts, their file name and the size the learner's name is set in.
import { configApplication } from '../../foundation/configuration/configApplication';
import { nomEditeur } from '../../foundation/configuration/editeur';
import { largeurTexteEm } from '../libelles/texteLibelle';
import type { Orientation } from '../modele/types';

export interface DemandeTitreOfficiel {
  /** Anything but "diplome" is a certificate. */
  typeTitre: 'certificat' | 'diplome';
  apprenant: string;
  moduleNom?: string;
  note?: number;
  dateReussite: string;
  dateDelivrance: string;
  reference: string;
  orientation?: Orientation;
  /** Saving only: open the file afterwards; true when absent. */
  ouvrirExterne?: boolean;
}

export type VersionTitre = 'pdf' | 'impression' | 'visualiseur';

export const estDiplome = (demande: Pick<DemandeTitreOfficiel, 'typeTitre'>) => demande.typeTitre === 'diplome';

export function orientationTitre(demande: Pick<DemandeTitreOfficiel, 'orientation'>): Orientation {
  return demande.orientation === 'landscape' ? 'landscape' : 'portrait';
}

export function titreTitreOfficiel(demande: Pick<DemandeTitreOfficiel, 'typeTitre'>): string {
  return estDiplome(demande) ? 'DIPLÔME OFFICIEL TALMOR DE FIN DE FORMATION' : 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE';
}

/** The mark as the texts write it: 0 when absent. */
export const noteTitre = (demande: Pick<DemandeTitreOfficiel, 'note'>): number => demande.note ?? 0;

/** The body sentence of each version: the PDF, the print page and the viewer word it differently. */
export function corpsTitreOfficiel(demande: DemandeTitreOfficiel, version: VersionTitre): string {
  const { nom, version: v } = configApplication;
  const apprenant = demande.apprenant;
  if (estDiplome(demande)) {
    if (version === 'visualiseur') {
      return `${nomEditeur} certifie que ${apprenant} a réussi l'intégralité des 5 modules de formation officielle à l'utilisation de ${nom}.`;
    }
    return `${nomEditeur} certifie que ${apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${nom} (v${v}).`;
  }
  const module = demande.moduleNom ?? '';
  const note = noteTitre(demande);
  if (version === 'visualiseur') {
    return `${nomEditeur} certifie que ${apprenant} a réussi le module « ${module} » de ${nom} avec la note vérifiée de ${note}/20.`;
  }
  const fin = version === 'pdf' ? '/20 (seuil requis : 14/20).' : '/20.';
  return `${nomEditeur} certifie que ${apprenant} a réussi avec succès le module « ${module} » de la formation officielle à l'utilisation de ${nom}, avec la note vérifiée de ${note}${fin}`;
}

/** "Diplome-TALMOR-" or "Certificat-TALMOR-", the reference, ".pdf". */
export function nomFichierTitre(demande: Pick<DemandeTitreOfficiel, 'typeTitre' | 'reference'>): string {
  return `${estDiplome(demande) ? 'Diplome' : 'Certificat'}-TALMOR-${demande.reference}.pdf`;
}

// Bold glyphs run a little wider than the rough widths of the label engine.
const GRAS = 1.1;
const PAS = 0.5;

/**
 * The size the learner's name is set in so that it stays inside a box `largeur` wide
 * (same unit as the sizes): on one line when it fits at three quarters of the full
 * size or more, else on two lines down to `tailleMin`. Whatever still does not fit
 * wraps: every rendering breaks the name inside the box rather than letting it out.
 */
export function tailleNomApprenant(nom: string, largeur: number, tailleMax: number, tailleMin: number): number {
  const largeurEm = largeurTexteEm(nom) * GRAS;
  const motLePlusLong = Math.max(0, ...nom.split(/\s+/).map((mot) => largeurTexteEm(mot) * GRAS));
  // Two lines never fill up to their ends: words wrap whole.
  const tient = (taille: number, lignes: 1 | 2) => motLePlusLong * taille <= largeur && largeurEm * taille <= largeur * (lignes === 1 ? 1 : 1.8);
  for (let taille = tailleMax; taille >= tailleMax * 0.75; taille -= PAS) if (tient(taille, 1)) return taille;
  for (let taille = tailleMax; taille >= tailleMin; taille -= PAS) if (tient(taille, 2)) return taille;
  return tailleMin;
}
