// How the records and deletion markers of a sync package relate to the local
// ones. A pure comparison: it reads nothing, writes nothing and returns the very
// objects it was given, so the caller writes what it received.
// A record replaces the local one only when it was made from it, and is ignored
// only when the local one was made from it; both edited since they last shared
// it is a conflict. A marker covers the version it deleted and those before it,
// never an edit it did not see. Records and markers without history (an older
// program's) are merged on version numbers alone, as that program did.
import type { FicheDonnee } from '../modules/enveloppe';
import { couverteParMarqueur, filiation } from '../modules/historique';
import { cleMarqueur, type TombstoneRecu } from '../store/tombstones';
import { memeContenu } from './comparaison';

/** A pending conflict between the local record and the other side's. */
export interface ConflitSynchronisation<F extends FicheDonnee = FicheDonnee> {
  table: string;
  id: unknown;
  local: F;
  distant: F;
  /** "paquet" from a sync package; "wifi" from a LAN version conflict. */
  source: 'paquet' | 'wifi';
  /** That side's record was deleted since the dialog first showed it; the side keeps the record as shown then. */
  supprimee?: 'local' | 'distant';
  /**
   * On a phone, the operation ids of the writes the conflict holds (the refused write and
   * those it was folded over): a choice takes exactly these out of the offline queue.
   */
  operations?: string[];
}

export interface ResultatFusion<F extends FicheDonnee = FicheDonnee> {
  ajoutes: F[];
  remplaces: F[];
  conflits: ConflitSynchronisation<F>[];
  /** Among `ajoutes`, those deleted here that come back: edited after the copy the deletion removed. */
  revenues: F[];
}

/** The older program's rule: the higher version replaces, an equal one with other content is a conflict. */
function parVersions(recue: FicheDonnee, locale: FicheDonnee): 'remplace' | 'conflit' | null {
  const versionRecue = recue.version_enregistrement as number;
  const versionLocale = locale.version_enregistrement as number;
  if (versionRecue > versionLocale) return 'remplace';
  if (versionRecue === versionLocale && !memeContenu(recue, locale)) return 'conflit';
  return null;
}

/** The same version, or a side without history of its own, goes by the older rule. */
function issue(recue: FicheDonnee, locale: FicheDonnee): 'remplace' | 'conflit' | null {
  switch (filiation(recue, locale)) {
    case 'descendante':
      return 'remplace';
    case 'ancetre':
      return null;
    case 'parallele':
      return memeContenu(recue, locale) ? null : 'conflit';
    default:
      return parVersions(recue, locale);
  }
}

/**
 * `marqueurs`: the local deletion markers of this table by record id. A received record
 * with no local one stays deleted when the marker of its id covers it.
 */
export function fusionnerPaquet<F extends FicheDonnee>(
  fichesLocales: readonly F[],
  fichesRecues: readonly F[],
  table = '',
  marqueurs: ReadonlyMap<string, TombstoneRecu> = new Map(),
): ResultatFusion<F> {
  // Built once: every received record meets the local state as it was before the merge.
  const locales = new Map<unknown, F>();
  for (const fiche of fichesLocales) locales.set(fiche.id, fiche);

  const resultat: ResultatFusion<F> = { ajoutes: [], remplaces: [], conflits: [], revenues: [] };
  for (const recue of fichesRecues) {
    const locale = locales.get(recue.id);
    if (!locale) {
      const marqueur = marqueurs.get(String(recue.id));
      const couverte = marqueur ? couverteParMarqueur(recue, marqueur) : null;
      if (couverte === true) continue;
      resultat.ajoutes.push(recue);
      if (couverte === false) resultat.revenues.push(recue);
      continue;
    }
    const suite = issue(recue, locale);
    if (suite === 'remplace') resultat.remplaces.push(recue);
    else if (suite === 'conflit') resultat.conflits.push({ table, id: recue.id, local: locale, distant: recue, source: 'paquet' });
  }
  return resultat;
}

/** What received markers do here: the records they delete, and the markers to merge. */
export interface EffetMarqueurs {
  supprimees: { table: string; id: string }[];
  aFusionner: TombstoneRecu[];
}

/**
 * A marker deletes the local record it covers (any record, when either side has no
 * history). A record edited after the version the marker deleted stays, and so the
 * marker is not kept here: that record's next package brings it back on the other side.
 */
export function effetMarqueurs(
  marqueurs: readonly TombstoneRecu[],
  ficheLocale: (table: string, id: string) => FicheDonnee | undefined,
): EffetMarqueurs {
  const effet: EffetMarqueurs = { supprimees: [], aFusionner: [] };
  const supprimees = new Set<string>();
  for (const marqueur of marqueurs) {
    const id = marqueur.id === null || marqueur.id === undefined ? '' : String(marqueur.id);
    const cle = cleMarqueur(marqueur.table, id);
    const locale = id === '' || supprimees.has(cle) ? undefined : ficheLocale(marqueur.table, id);
    if (locale && couverteParMarqueur(locale, marqueur) === false) continue;
    if (locale) {
      supprimees.add(cle);
      effet.supprimees.push({ table: marqueur.table, id });
    }
    effet.aFusionner.push(marqueur);
  }
  return effet;
}
