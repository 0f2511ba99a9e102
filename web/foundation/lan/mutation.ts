// A collaborator's write as it is posted and queued, built in this one place so
// every write carries its operation id and the time it was made alike.
import { texteOuUuid } from '../modules/enveloppe';
import { uuidAleatoire } from '../secrets/crypto';
import type { DemandeEcriture, MutationWifi } from './types';

/**
 * The write of a screen's request. An upsert travels under its record's own
 * operation id unless `operation` names another, and its record carries the write's:
 * the owner's computer stores it under that id, and the device, which shows the record
 * while the write waits, must name that version as the one a later edit was made on.
 * A delete travels under a new one.
 */
export function mutationDeDemande(demande: DemandeEcriture, maintenant = new Date(), operation?: string): MutationWifi {
  const cree_le = maintenant.toISOString();
  if (demande.type === 'delete') {
    return { op_uuid: operation ?? uuidAleatoire(), type: 'delete', table: demande.table, id: demande.id, cree_le };
  }
  const op_uuid = operation ?? texteOuUuid(demande.record.op_uuid);
  return {
    op_uuid,
    type: 'upsert',
    table: demande.table,
    record: { ...demande.record, op_uuid },
    ...(demande.base_version === undefined ? {} : { base_version: demande.base_version }),
    ...(demande.base_op_uuid === undefined ? {} : { base_op_uuid: demande.base_op_uuid }),
    cree_le,
  };
}
