// How a write joins the offline queue. A record edited again before its queued
// write left is checked against the version the device last received from the
// owner, not the one its own unsent write made: the new edit is folded into
// the queued write it was typed over, which keeps its base version, so the
// owner's computer meets one write of the latest content and answers a change
// made there meanwhile with a conflict. The write folded over may have reached
// the owner's computer already (sent by a flush under way, or kept there though
// its answer was lost or refused): the new one keeps that write's operation id,
// and meeting it stored there is no conflict.
import type { FicheWifi, MutationEnFile, MutationWifi } from './types';

type Upsert = MutationEnFile & { type: 'upsert'; record: FicheWifi };

const estUpsert = (mutation: MutationEnFile | undefined): mutation is Upsert =>
  mutation?.type === 'upsert' && mutation.record !== undefined;

/**
 * Whether the queued write shows in the copy of the account that typed the new
 * one: its own, or one queued before writes kept their author (sent under the
 * next session). Another account's writes show only in that account's copy.
 */
const vuePar = (enFile: MutationEnFile, mutation: MutationEnFile) => !enFile.auteur || enFile.auteur.id === mutation.auteur?.id;

const toucheFiche = (enFile: MutationWifi, table: string, id: string) =>
  enFile.table === table && String(enFile.type === 'upsert' ? enFile.record?.id : enFile.id) === id;

/** The place of the latest queued write of the record that the account's copy shows; -1 when none. */
function rangDerniereEcriture(file: readonly MutationEnFile[], mutation: Upsert): number {
  for (let rang = file.length - 1; rang >= 0; rang -= 1) {
    const enFile = file[rang];
    if (vuePar(enFile, mutation) && toucheFiche(enFile, mutation.table, String(mutation.record.id))) return rang;
  }
  return -1;
}

/**
 * The upsert on the base of the queued one before it: that write's base (its version,
 * the operation id it was made on, and whether it holds only over that version), the
 * version the record takes when the owner's computer accepts it, and the operation ids
 * of that write and of those it was folded over.
 */
function surLaBaseDe(mutation: Upsert, precedente: Upsert): MutationEnFile {
  const { base_version: _version, base_op_uuid: _operation, exiger_base: _exigee, ...sansBase } = mutation;
  return {
    ...sansBase,
    record: { ...mutation.record, version_enregistrement: precedente.record.version_enregistrement },
    ...(precedente.base_version === undefined ? {} : { base_version: precedente.base_version }),
    ...(precedente.base_op_uuid === undefined ? {} : { base_op_uuid: precedente.base_op_uuid }),
    ...(precedente.exiger_base ? { exiger_base: precedente.exiger_base } : {}),
    operations_repliees: [...(precedente.operations_repliees ?? []), precedente.op_uuid],
  };
}

/**
 * The queue with the write added at the end. An operation id already queued is
 * replaced. An upsert of a record whose latest queued write in the account's
 * copy is an upsert takes that write's place and base: it was typed over it and
 * holds everything it held.
 */
export function fileAvecEcriture(file: readonly MutationEnFile[], mutation: MutationEnFile): MutationEnFile[] {
  const reste = file.filter((enFile) => enFile.op_uuid !== mutation.op_uuid);
  if (!estUpsert(mutation)) return [...reste, mutation];
  const rang = rangDerniereEcriture(reste, mutation);
  const precedente = reste[rang];
  if (!estUpsert(precedente)) return [...reste, mutation];
  return [...reste.slice(0, rang), ...reste.slice(rang + 1), surLaBaseDe(mutation, precedente)];
}

/**
 * The queued write to send again after the owner's computer answered it with a
 * conflict over `stockee`: on that record's version, when it carries one of the
 * writes this one was folded over (this device's own earlier edit, taken there
 * without the device learning it). Null for anyone else's version.
 */
export function surSaPropreEcriture(mutation: MutationEnFile, stockee: FicheWifi | undefined): MutationEnFile | null {
  if (!estUpsert(mutation) || typeof stockee?.op_uuid !== 'string') return null;
  if (!mutation.operations_repliees?.includes(stockee.op_uuid)) return null;
  const version = stockee.version_enregistrement;
  if (typeof version !== 'number' || !Number.isSafeInteger(version) || version < 1) return null;
  return {
    ...mutation,
    base_version: version,
    base_op_uuid: stockee.op_uuid,
    record: { ...mutation.record, version_enregistrement: version + 1 },
  };
}
