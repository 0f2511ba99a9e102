// How the records of a sync package relate to the local ones. A pure
// comparison: it reads nothing, writes nothing and returns the very objects
// it was given, so the caller writes what it received.
import type { FicheDonnee } from '../modules/enveloppe';

/** A pending conflict between the local record and the other side's. */
export interface ConflitSynchronisation<F extends FicheDonnee = FicheDonnee> {
  table: string;
  id: unknown;
  local: F;
  distant: F;
  /** "paquet" from a sync package; "wifi" from a LAN version conflict. */
  source: 'paquet' | 'wifi';
}

export interface ResultatFusion<F extends FicheDonnee = FicheDonnee> {
  ajoutes: F[];
  remplaces: F[];
  conflits: ConflitSynchronisation<F>[];
}

// The stamps of the last write say nothing about the content.
function contenu(fiche: FicheDonnee): string {
  return JSON.stringify({ ...fiche, modifie_le: '', op_uuid: '' });
}

export function fusionnerPaquet<F extends FicheDonnee>(
  fichesLocales: readonly F[],
  fichesRecues: readonly F[],
  table = '',
): ResultatFusion<F> {
  // Built once: every received record meets the local state as it was before the merge.
  const locales = new Map<unknown, F>();
  for (const fiche of fichesLocales) locales.set(fiche.id, fiche);

  const resultat: ResultatFusion<F> = { ajoutes: [], remplaces: [], conflits: [] };
  for (const recue of fichesRecues) {
    const locale = locales.get(recue.id);
    if (!locale) {
      resultat.ajoutes.push(recue);
      continue;
    }
    const versionRecue = recue.version_enregistrement as number;
    const versionLocale = locale.version_enregistrement as number;
    if (versionRecue > versionLocale) {
      resultat.remplaces.push(recue);
    } else if (versionRecue === versionLocale && contenu(recue) !== contenu(locale)) {
      resultat.conflits.push({ table, id: recue.id, local: locale, distant: recue, source: 'paquet' });
    }
  }
  return resultat;
}
