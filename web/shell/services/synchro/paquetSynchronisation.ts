// The sync package file: what one copy writes for another without the LAN,
// and the reading that decides whether a chosen file is a package at all
// before anything in the store is touched.
import { configApplication } from '../../../foundation/configuration/configApplication';
import { modulesMetier } from '../../../foundation/modules/catalogue';
import type { FicheModule } from '../../../foundation/modules/types';
import type { TombstoneRecu } from '../../../foundation/store/tombstones';
import { estObjet, type Tombstone } from '../../../foundation/store/types';

/** A file over this size is refused before it is read: a package holds only module records. */
export const TAILLE_MAX_PAQUET_OCTETS = 50 * 1_048_576;

export const MESSAGE_PAQUET_INVALIDE = 'Fichier de synchronisation invalide.';
export const MESSAGE_IMPORT_MAGASIN =
  "Import interrompu : le stockage de cet ordinateur a refusé l'écriture (disque plein ou protégé ?). Rien n'a été importé ; le paquet n'est pas en cause, réessayez une fois de la place libérée.";
export const MESSAGE_PAQUET_TROP_LOURD =
  "Fichier trop volumineux pour un paquet de synchronisation (50 Mo au plus) : rien n'a été importé.";
export const MESSAGE_PAQUET_NON_JSON =
  "Ce fichier n'est pas un paquet de synchronisation : son contenu n'est pas du JSON lisible. Rien n'a été importé.";
export const MESSAGE_PAQUET_FORME =
  "Ce fichier n'est pas un paquet de synchronisation (.json exporté depuis l'écran Équipe) : rien n'a été importé.";
export const MESSAGE_PAQUET_SANS_ID =
  "Paquet de synchronisation refusé : une fiche n'a pas d'identifiant. Rien n'a été importé.";

export interface PaquetSynchronisation {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  tables: Record<string, FicheModule[]>;
  tombstones: Tombstone[];
}

/** What an import uses of a package: the module tables it gives as lists, and its markers. */
export interface PaquetLu {
  tables: Map<string, FicheModule[]>;
  tombstones: TombstoneRecu[];
}

export type LecturePaquet = { ok: true; paquet: PaquetLu } | { ok: false; message: string };

/** "sync-tvx-1767225600000.json" */
export function nomFichierPaquet(instantMs: number): string {
  return `sync-${configApplication.prefixeHwid.toLowerCase()}-${instantMs}.json`;
}

/** The package of the given tables (training records left out) and markers. */
export function construirePaquet(
  tables: Readonly<Record<string, readonly FicheModule[]>>,
  tombstones: readonly Tombstone[],
  appareilEmetteur: string,
  instant: Date,
): PaquetSynchronisation {
  const tablesPaquet: Record<string, FicheModule[]> = {};
  for (const module of modulesMetier) {
    tablesPaquet[module.table] = (tables[module.table] ?? []).filter((fiche) => fiche.est_formation !== true);
  }
  return {
    version_format: 1,
    appareil_emetteur: appareilEmetteur,
    genere_le: instant.toISOString(),
    tables: tablesPaquet,
    tombstones: [...tombstones],
  };
}

export function serialiserPaquet(paquet: PaquetSynchronisation): string {
  return JSON.stringify(paquet, null, 2);
}

const idUtilisable = (id: unknown): id is string | number =>
  (typeof id === 'string' && id !== '') || (typeof id === 'number' && Number.isFinite(id));

/**
 * Checks the whole file before the store sees any of it. Only the five module
 * tables and the markers are read; store ids are text, so a numeric id is
 * taken as its text form, as the markers already are.
 */
export function lirePaquet(texte: string): LecturePaquet {
  let brut: unknown;
  try {
    brut = JSON.parse(texte);
  } catch {
    return { ok: false, message: MESSAGE_PAQUET_NON_JSON };
  }
  if (!estObjet(brut) || (!('tables' in brut) && !('tombstones' in brut))) return { ok: false, message: MESSAGE_PAQUET_FORME };
  const { tables, tombstones } = brut;
  if ((tables !== undefined && !estObjet(tables)) || (tombstones !== undefined && !Array.isArray(tombstones))) {
    return { ok: false, message: MESSAGE_PAQUET_FORME };
  }

  const tablesLues = new Map<string, FicheModule[]>();
  for (const module of modulesMetier) {
    const fiches = tables?.[module.table];
    // A table given as anything but a list is skipped; the others still merge.
    if (!Array.isArray(fiches)) continue;
    if (!fiches.every(estObjet)) return { ok: false, message: MESSAGE_PAQUET_FORME };
    if (!fiches.every((fiche) => idUtilisable(fiche.id))) return { ok: false, message: MESSAGE_PAQUET_SANS_ID };
    tablesLues.set(
      module.table,
      fiches.map((fiche) => (typeof fiche.id === 'string' ? fiche : { ...fiche, id: String(fiche.id) }) as FicheModule),
    );
  }

  const marqueurs: unknown[] = tombstones ?? [];
  if (!marqueurs.every(estObjet)) return { ok: false, message: MESSAGE_PAQUET_FORME };
  const tablesFiches = new Set(modulesMetier.map((module) => module.table));
  const tombstonesLus = (marqueurs as Record<string, unknown>[]).filter(
    (marqueur) => typeof marqueur.table === 'string' && tablesFiches.has(marqueur.table) && idUtilisable(marqueur.id),
  ) as unknown as TombstoneRecu[];
  return { ok: true, paquet: { tables: tablesLues, tombstones: tombstonesLus } };
}

export function messageExport(nombreSuppressions: number, messageEnregistrement: string): string {
  return `Paquet de synchronisation exporté (incluant ${nombreSuppressions} suppression(s)). ${messageEnregistrement}`;
}

export interface BilanImport {
  ajoutes: number;
  misAJour: number;
  supprimes: number;
  conflits: number;
  /** Among the added, records deleted here that come back edited; said only when there are some. */
  revenues?: number;
}

export function messageImport({ ajoutes, misAJour, supprimes, conflits, revenues = 0 }: BilanImport): string {
  const bilan = `Synchronisation : ${ajoutes} ajouté(s), ${misAJour} mis à jour, ${supprimes} supprimé(s), ${conflits} conflit(s) à arbitrer.`;
  if (revenues === 0) return bilan;
  return `${bilan} Dont ${revenues} fiche(s) supprimée(s) ici et revenue(s), car modifiée(s) sur l'autre appareil après la copie supprimée.`;
}
