// The envelope a write puts on a module record. Each road that stamps a record on
// this side takes its stamp from here: the owner's store on every write it journals,
// on the samples and on a record put back over its deletion marker, a collaborator's
// page on each record it sends, and the settling of a conflict.
// The LAN server stamps the records it accepts on its own side.
import { octetsUtf8, octetsVersHex, sha256Immediat, uuidAleatoire } from '../secrets/crypto';
import { contenuCanonique } from '../synchro/comparaison';
import { operationExemple } from './fiche';
import { CLE_HISTORIQUE, historiqueApres, historiqueJoint } from './historique';
import type { FicheModule } from './types';

/** A record as a caller gives it: field values and any envelope keys, ids possibly numbers. */
export type FicheDonnee = Readonly<Record<string, unknown>>;

/** An id that is not there: absent, null or the empty text. */
export function identifiantVide(valeur: unknown): boolean {
  return valeur === undefined || valeur === null || valeur === '';
}

/** The id as text, or a new random UUID when there is none: every record and operation id. */
export function texteOuUuid(valeur: unknown): string {
  return identifiantVide(valeur) ? uuidAleatoire() : String(valeur);
}

/** A record's version; one without a positive version counts as the first, as the LAN server reads it. */
export function versionDe(fiche: FicheDonnee): number {
  const version = Number(fiche.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? version : 1;
}

/** The operation id of a record's version; the empty text when it has none. */
export function operationDe(fiche: FicheDonnee): string {
  return typeof fiche.op_uuid === 'string' ? fiche.op_uuid : '';
}

/** The stored version plus one; 1 when there is none or it is not a positive number. */
export function versionSuivante(stockee: FicheDonnee | undefined): number {
  const version = Number(stockee?.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? version + 1 : 1;
}

/** The envelope keys a write decides; only the samples carry `est_exemple`. */
interface Estampilles {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  cree_le: string;
  modifie_le: string;
  est_exemple?: true;
  est_formation: boolean;
  /** The versions this one was made from; a collaborator's page leaves what it was given. */
  historique?: string;
}

/** The keys a record did not hold yet follow its own, always in this order. */
function estampiller(fiche: FicheDonnee, estampilles: Estampilles): FicheModule {
  const { id, op_uuid, version_enregistrement, cree_le, modifie_le, est_exemple, est_formation, historique } = estampilles;
  return {
    ...fiche,
    id,
    op_uuid,
    version_enregistrement,
    cree_le,
    modifie_le,
    ...(est_exemple ? { est_exemple } : {}),
    est_formation,
    ...(historique ? { [CLE_HISTORIQUE]: historique } : {}),
  } as FicheModule;
}

/**
 * The owner's store's stamp: the stored record overlaid by the given one, one version
 * above the stored one, its first write's time kept, made from the stored version. The
 * caller's own version, times and history are replaced (a phone or a file may claim
 * any); `est_exemple` and every other key are kept.
 */
export function estampilleStore(
  fiche: FicheDonnee,
  ids: { id: string; operation: string },
  stockee: FicheModule | undefined,
  maintenant: string,
  formation: boolean,
): FicheModule {
  return estampiller(
    { ...stockee, ...fiche },
    {
      id: ids.id,
      op_uuid: ids.operation,
      version_enregistrement: versionSuivante(stockee),
      cree_le: stockee?.cree_le ?? maintenant,
      modifie_le: maintenant,
      est_formation: formation,
      historique: historiqueApres(stockee, ids.operation),
    },
  );
}

/**
 * The stamp of a record a restore or the samples put back over its deletion marker: a
 * new version made from it, content and first write kept. The marker, which another
 * computer may hold too, covers the version put back and never this one, so that
 * computer takes the record back from the next package instead of deleting it again.
 */
export function estampilleRetour(fiche: FicheModule, maintenant: string): FicheModule {
  return estampilleStore({}, { id: String(fiche.id), operation: uuidAleatoire() }, fiche, maintenant, fiche.est_formation === true);
}

/** A collaborator page's stamp on a record it sends, versioned from the base it was opened at. */
export function estampillePage(fiche: FicheDonnee, baseVersion: number | undefined, maintenant: string): FicheModule {
  return estampiller(fiche, {
    id: texteOuUuid(fiche.id),
    op_uuid: texteOuUuid(fiche.op_uuid),
    version_enregistrement: baseVersion === undefined ? 1 : baseVersion + 1,
    cree_le: typeof fiche.cree_le === 'string' && fiche.cree_le !== '' ? fiche.cree_le : maintenant,
    modifie_le: maintenant,
    est_formation: false,
  });
}

/**
 * A sample's stamp: its fixed id and operation id, first version, made now. Every
 * computer's sample is thus the same version of the same record.
 */
export function estampilleExemple(valeurs: FicheDonnee, id: string, maintenant: string): FicheModule {
  const operation = operationExemple(id);
  return estampiller(valeurs, {
    id,
    op_uuid: operation,
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: true,
    est_formation: false,
    historique: historiqueApres(undefined, operation),
  });
}

/**
 * The operation id of a settled conflict, drawn from the two versions and the content
 * kept: two computers that settle the same conflict alike write the same version.
 */
function operationResolution(choisie: FicheDonnee, autre: FicheDonnee): string {
  const graine = `resolution|${String(choisie.op_uuid)}|${String(autre.op_uuid)}|${contenuCanonique(choisie)}`;
  const hex = octetsVersHex(sha256Immediat(octetsUtf8(graine)));
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20, 32)}`;
}

/**
 * The stamp of a record kept by settling a conflict: one version above every side
 * given, made from both sides, now as its last write. Its id, first write and flags stay.
 */
export function estampilleResolution<F extends FicheDonnee>(
  choisie: F,
  autre: FicheDonnee,
  versions: readonly number[],
  maintenant: string,
): F {
  const operation = operationResolution(choisie, autre);
  return {
    ...choisie,
    version_enregistrement: Math.max(...versions) + 1,
    op_uuid: operation,
    modifie_le: maintenant,
    [CLE_HISTORIQUE]: historiqueJoint(choisie, autre, operation),
  };
}
