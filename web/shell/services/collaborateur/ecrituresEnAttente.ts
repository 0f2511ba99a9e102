// What still waits of a collaborator's writes to one module table, as the
// module screen reads it: the records queued to leave and those in conflict.
import type { MutationWifi } from '../../../foundation/lan';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import type { EcrituresEnAttente } from '../../../modules/types';

export function ecrituresEnAttente(
  table: string,
  file: readonly MutationWifi[],
  conflits: readonly ConflitSynchronisation[],
): EcrituresEnAttente {
  return {
    enFile: file.filter((mutation) => mutation.table === table).map((mutation) => String(mutation.record?.id ?? mutation.id)),
    enConflit: conflits.filter((conflit) => conflit.table === table).map((conflit) => String(conflit.id)),
  };
}
