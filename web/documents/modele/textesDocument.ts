// The fixed words every rendering adds around a document's own texts.
import type { Structure } from '../../foundation/store/types';
import type { OptionsDocument } from './types';

export const MENTION_SOMME = 'Arrêté le présent document à la somme de :';

/** The right column of the header: mentions, reference and date, empty ones dropped. */
export function lignesMeta(options: Pick<OptionsDocument, 'reference' | 'dateDocument' | 'structure'>): string[] {
  return [
    options.structure.mentionsDroite ?? '',
    options.reference ? `Réf. : ${options.reference}` : '',
    `Date : ${options.dateDocument}`,
  ].filter((ligne) => ligne.trim() !== '');
}

export function ligneFaitA(structure: Structure, dateDocument: string): string {
  return `Fait à ${structure.villeSignature || '________'}, le ${dateDocument}`;
}

export function fonctionSignataire(structure: Structure): string {
  return structure.signataireFonction || 'Le Responsable';
}

/** Title and name of the signatory, empty ones dropped; "" when neither is set. */
export function nomSignataire(structure: Structure): string {
  return [structure.signataireTitre, structure.signataireNom].filter((t) => t && t.trim() !== '').join(' ');
}

export function piedDePage(paysage: boolean, page: number, total: number): string {
  return `A4 ${paysage ? 'Paysage' : 'Portrait'} · Page ${page} sur ${total}`;
}

export function titreMajuscules(titre: string): string {
  return titre.toLocaleUpperCase('fr-FR');
}
