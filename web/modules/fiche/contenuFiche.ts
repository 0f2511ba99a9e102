// What the record sheet and the record's WhatsApp summary say, apart from React.
import { estChampMontant, formaterValeurChamp, libelleResume, libellesOptimises } from '../../documents';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';

export type LargeurItem = 'full' | 'half';

export interface ItemFiche {
  cle: string;
  libelle: string;
  valeur: string;
  largeur: LargeurItem;
  estStatut: boolean;
}

const LONGUEUR_DEMI_MAX = 26;

/** The record's name in headings and references: its first list column, else the start of its id. */
export function referenceFiche(config: DescripteurModule, fiche: FicheModule): string {
  const valeur = config.colonnes[0] === undefined ? undefined : fiche[config.colonnes[0]];
  const texte = valeur === undefined || valeur === null ? '' : String(valeur);
  return texte !== '' ? texte : fiche.id.slice(0, 8);
}

export function titreFiche(config: DescripteurModule, fiche: FicheModule): string {
  return `Fiche ${config.objetCentral} — ${referenceFiche(config, fiche)}`;
}

/**
 * Half-width items sit two by two on a row; a half-width item that would stay
 * alone (before a full-width one, or last) spans the whole row.
 */
export function apparierLargeurs(largeurs: readonly LargeurItem[]): LargeurItem[] {
  const resultat = [...largeurs];
  let enMain: number | undefined;
  resultat.forEach((largeur, i) => {
    if (largeur === 'half') enMain = enMain === undefined ? i : undefined;
    else if (enMain !== undefined) {
      resultat[enMain] = 'full';
      enMain = undefined;
    }
  });
  if (enMain !== undefined) resultat[enMain] = 'full';
  return resultat;
}

export function itemsFiche(config: DescripteurModule, fiche: FicheModule, devise: string): ItemFiche[] {
  const libelles = libellesOptimises(config.champs, devise);
  const items = config.champs.map((champ) => {
    const valeur = formaterValeurChamp(champ, fiche[champ.cle], devise);
    const largeur: LargeurItem = champ.type === 'textarea' || valeur.length > LONGUEUR_DEMI_MAX ? 'full' : 'half';
    return { cle: champ.cle, libelle: libelles[champ.cle]?.label || champ.libelle, valeur, largeur, estStatut: champ.type === 'statut' };
  });
  const largeurs = apparierLargeurs(items.map((item) => item.largeur));
  return items.map((item, i) => ({ ...item, largeur: largeurs[i] }));
}

/** The status text of the record, empty when the module has no status field. */
export function statutFiche(config: DescripteurModule, fiche: FicheModule): string {
  const champ = config.champs.find((c) => c.type === 'statut');
  const valeur = champ ? fiche[champ.cle] : undefined;
  return valeur === undefined || valeur === null ? '' : String(valeur).trim();
}

/** Money fields always appear (an empty one as 0); other fields only when they hold something. */
export function texteResumeWhatsApp(config: DescripteurModule, structure: Structure, fiche: FicheModule, devise: string): string {
  const lignes = [`*${structure.nomOrganisme} — ${config.objetCentral}*`];
  for (const champ of config.champs) {
    const valeur = fiche[champ.cle];
    const present = valeur !== undefined && valeur !== null && String(valeur).trim() !== '';
    if (estChampMontant(champ.cle, champ.type) || present) {
      lignes.push(`- ${libelleResume(champ)} : ${formaterValeurChamp(champ, valeur, devise)}`);
    }
  }
  return lignes.join('\n');
}
