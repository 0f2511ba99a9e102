// Which versions of a record a version was made from. Each record keeps the short
// digests of the operation ids of its last versions, its own last, run together in
// one text (8 hexadecimal digits each: a list would cost its indentation in every
// package): a version whose history holds another's operation was made from it.
// Random operation ids, not one count per computer, so that a restored backup or a
// copied store can never pass an older edit for a newer one. Only the stamps write
// the list; a deletion marker keeps the list of the version it deleted.
import { octetsUtf8, octetsVersHex, sha256Immediat } from '../secrets/crypto';

type Fiche = Readonly<Record<string, unknown>>;

/** The key of the list, on a record and on a deletion marker. */
export const CLE_HISTORIQUE = 'historique';

/**
 * Versions kept: enough for a record edited many times between two exchanges. Past
 * that, the other side's copy is no longer found and the exchange asks the user.
 */
export const HISTORIQUE_RETENU = 16;

/** 8 hexadecimal digits of the SHA-256 of the operation id: short, and any id form fits. */
export function empreinteOperation(operation: string): string {
  return octetsVersHex(sha256Immediat(octetsUtf8(operation))).slice(0, 8);
}

const FORME = /^(?:[0-9a-f]{8})+$/;

/** The record's own operation id; null without one. */
function operationPropre(fiche: Fiche): string | null {
  return typeof fiche.op_uuid === 'string' && fiche.op_uuid !== '' ? fiche.op_uuid : null;
}

/** The digests of a stored history text, oldest first; null when it is none. */
function lireHistorique(valeur: unknown): string[] | null {
  if (typeof valeur !== 'string' || !FORME.test(valeur)) return null;
  return valeur.match(/.{8}/g);
}

/**
 * The record's digests when its history was written for this very version (the last
 * is the record's operation); null otherwise: a record of an older program, or one that
 * program edited after us, keeping a history that no longer tells its own.
 */
export function historiqueDe(fiche: Fiche): readonly string[] | null {
  const liste = lireHistorique(fiche[CLE_HISTORIQUE]);
  const operation = operationPropre(fiche);
  if (!liste || operation === null) return null;
  return liste[liste.length - 1] === empreinteOperation(operation) ? liste : null;
}

/** The digests, or at least the record's own version when it has an operation id; null without either. */
export function historiqueConnu(fiche: Fiche): readonly string[] | null {
  const liste = historiqueDe(fiche);
  if (liste) return liste;
  const operation = operationPropre(fiche);
  return operation === null ? null : [empreinteOperation(operation)];
}

/** The digests in order, each once at its last place. */
function uniques(empreintes: readonly string[]): string[] {
  const derniere = new Map<string, number>();
  empreintes.forEach((empreinte, i) => derniere.set(empreinte, i));
  return empreintes.filter((empreinte, i) => derniere.get(empreinte) === i);
}

/** The digests in order, each once at its last place, the newest kept, as stored. */
function garder(empreintes: readonly string[]): string {
  return uniques(empreintes).slice(-HISTORIQUE_RETENU).join('');
}

/** The versions a list holds after the last one the other holds too, the newest first: what it was edited to apart. */
function brancheDepuisCommune(liste: readonly string[], autre: ReadonlySet<string>): string[] {
  let debut = liste.length;
  while (debut > 0 && !autre.has(liste[debut - 1])) debut -= 1;
  return liste.slice(debut).reverse();
}

/**
 * The `HISTORIQUE_RETENU` newest versions of two lists merged in `uni`: those each list
 * was edited to apart, in turn from the newest of each, then those before, newest first.
 */
function plusRecentes(premiere: readonly string[], seconde: readonly string[], uni: readonly string[]): Set<string> {
  const [deSeconde, dePremiere] = [brancheDepuisCommune(seconde, new Set(premiere)), brancheDepuisCommune(premiere, new Set(seconde))];
  const alternees = Array.from({ length: Math.max(deSeconde.length, dePremiere.length) }, (_, i) => [deSeconde[i], dePremiere[i]]).flat();
  const retenues = new Set<string>();
  for (const empreinte of [...alternees, ...[...uni].reverse()]) {
    if (retenues.size === HISTORIQUE_RETENU) break;
    if (empreinte !== undefined) retenues.add(empreinte);
  }
  return retenues;
}

/**
 * Two stored histories as one, for two deletion markers of one record: every digest
 * either holds, each once, as stored. The digests only `premiere` holds go in after the
 * digest they follow there, so that each list keeps its order. Past the cap, the newest
 * versions of both lists stay: the last one each marker deleted above all, whether or
 * not the lists still share a version (a record edited 16 times over there has pushed
 * out the version both computers held), since a package may still hold either. A value
 * that is no history adds nothing; null when neither is one.
 */
export function historiqueUni(premiere: unknown, seconde: unknown): string | null {
  const dePremiere = lireHistorique(premiere);
  const deSeconde = lireHistorique(seconde);
  if (!dePremiere || !deSeconde) {
    const seule = dePremiere ?? deSeconde;
    return seule ? garder(seule) : null;
  }
  const uni = [...deSeconde];
  let place = 0;
  for (const empreinte of dePremiere) {
    const trouvee = uni.indexOf(empreinte);
    if (trouvee >= 0) place = trouvee + 1;
    else uni.splice(place++, 0, empreinte);
  }
  const toutes = uniques(uni);
  if (toutes.length <= HISTORIQUE_RETENU) return toutes.join('');
  const retenues = plusRecentes(dePremiere, deSeconde, toutes);
  return toutes.filter((empreinte) => retenues.has(empreinte)).join('');
}

/** The history of the version `operation` writes over `precedente` (none for a new record). */
export function historiqueApres(precedente: Fiche | undefined, operation: string): string {
  const avant = precedente ? (historiqueConnu(precedente) ?? []) : [];
  return garder([...avant, empreinteOperation(operation)]);
}

/**
 * The list of a version made from both `autre` and `choisie` (a settled conflict): both
 * their versions kept last, so the other computer finds its own, whichever it holds.
 */
export function historiqueJoint(choisie: Fiche, autre: Fiche, operation: string): string {
  const deChoisie = historiqueConnu(choisie) ?? [];
  const deAutre = historiqueConnu(autre) ?? [];
  const dernieres = [deAutre[deAutre.length - 1], deChoisie[deChoisie.length - 1]].filter((e): e is string => e !== undefined);
  return garder([...deAutre, ...deChoisie, ...dernieres, empreinteOperation(operation)]);
}

/**
 * How a received version stands to the local one: the same version, made from it
 * ("descendante"), the one it was made from ("ancetre"), or neither ("parallele"):
 * both edited since they last shared it. Null when either has no list of its own.
 */
export type Filiation = 'meme' | 'descendante' | 'ancetre' | 'parallele';

export function filiation(recue: Fiche, locale: Fiche): Filiation | null {
  const deRecue = historiqueDe(recue);
  const deLocale = historiqueDe(locale);
  if (!deRecue || !deLocale) return null;
  const derniereRecue = deRecue[deRecue.length - 1];
  const derniereLocale = deLocale[deLocale.length - 1];
  if (derniereRecue === derniereLocale) return 'meme';
  if (deRecue.includes(derniereLocale)) return 'descendante';
  if (deLocale.includes(derniereRecue)) return 'ancetre';
  return 'parallele';
}

/**
 * Whether a deletion marker covers this version: the version it deleted or one that
 * version was made from. Null when the marker or the record has no list: the caller
 * then does as an older program did.
 */
export function couverteParMarqueur(fiche: Fiche, marqueur: Fiche): boolean | null {
  const deMarqueur = lireHistorique(marqueur[CLE_HISTORIQUE]);
  const deFiche = historiqueDe(fiche);
  if (!deMarqueur || !deFiche) return null;
  return deMarqueur.includes(deFiche[deFiche.length - 1]);
}
