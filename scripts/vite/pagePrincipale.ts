// Vite plug-in: fills the page's placeholders from the front-end's one
// configuration source (the publisher's site in the policy, the purpose
// sentence as the description), so the page never drifts from it.
import type { Plugin } from 'vite';
import { configApplication, hoteSiteEditeur } from '../../web/foundation/configuration/configApplication';

const echapper = (texte: string) =>
  texte.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

export function pagePrincipalePlugin(): Plugin {
  const valeurs: Record<string, string> = {
    TALMOR_HOTE_SITE: hoteSiteEditeur,
    TALMOR_FINALITE: configApplication.finalite,
  };
  return {
    name: 'talmor-page-principale',
    transformIndexHtml: {
      order: 'pre',
      handler: (html) => html.replace(/%(TALMOR_[A-Z_]+)%/g, (tel, cle: string) => (cle in valeurs ? echapper(valeurs[cle]) : tel)),
    },
  };
}
