// Sends a record's summary to WhatsApp; the sheet's button and a one-record preview's share use it.
import { envoyerSurWhatsapp } from '../../documents';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';
import { texteResumeWhatsApp } from './contenuFiche';

export const MESSAGE_WHATSAPP_FICHE = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

export function partagerFicheWhatsApp(
  config: DescripteurModule,
  structure: Structure,
  devise: string,
  fiche: FicheModule,
  afficherMessage: (texte: string) => void,
): void {
  envoyerSurWhatsapp(texteResumeWhatsApp(config, structure, fiche, devise));
  afficherMessage(MESSAGE_WHATSAPP_FICHE);
}
