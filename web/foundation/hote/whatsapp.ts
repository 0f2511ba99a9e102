import { hoteWhatsapp } from '../configuration/configApplication';
import { numeroWhatsappSupport } from '../configuration/editeur';
import { hoteBureau } from './hote';

export interface ResultatWhatsapp {
  ok: true;
  url: string;
  message: string;
}

/** Opens WhatsApp with a prepared message: through the host, else in a new browsing context. */
export async function partagerWhatsapp(texte: string, numero: string = numeroWhatsappSupport): Promise<ResultatWhatsapp> {
  const chiffres = numero.replace(/\D/g, '') || numeroWhatsappSupport;
  const url = `https://${hoteWhatsapp}/${chiffres}?text=${encodeURIComponent(texte)}`;
  let ouvertParHote = false;
  const hote = hoteBureau();
  if (hote) {
    try {
      await hote.invoke('ouvrir_url_externe', { url });
      ouvertParHote = true;
    } catch {
      // A link the host refuses is opened by the page itself.
    }
  }
  if (!ouvertParHote) window.open(url, '_blank', 'noopener,noreferrer');
  return { ok: true, url, message: "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp." };
}
