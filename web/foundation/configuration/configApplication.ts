// The front-end's identity, compiled in. The version comes from the one file the
// desktop host's build reads too, so both always announce the same version.
import partage from './partage.json';

export interface ConfigurationApplication {
  nom: string;
  finalite: string;
  identifiantPaquet: string;
  prefixeHwid: string;
  version: string;
  /** Ed25519 update-signing keys, 32 bytes in base64url without padding, tried in order. */
  clesPubliquesBase64Url: readonly [string, string];
}

export const configApplication: ConfigurationApplication = {
  nom: 'TALMOR Terres Vives Pro',
  finalite:
    "Propriétaire exploitant un terres vives de plusieurs hectares, cultivant des vivriers (maïs, igname, banane plantain) et des cultures de rente : découpage et suivi agronomique des parcelles en culture, pointage des équipes de manœuvres saisonniers, gestion du hangar d'intrants et d'outillage, pesée des récoltes vivrières et pérennes, ainsi que facturation bord champ et suivi de trésorerie.",
  identifiantPaquet: 'com.talmor.terres_vives',
  prefixeHwid: 'TVX',
  version: partage.version,
  clesPubliquesBase64Url: [
    'zZp0LcEflf8myI1dnMTTY8IxWnEKkyYd77Q9fTNcKqg',
    'cBQbSJTdCEWTcSqKoZ5wAcR02hn4-sCQ1zU6_wEVA3k',
  ],
};

/** The publisher's web site host and the WhatsApp host, shared with the desktop host. */
export const hoteSiteEditeur: string = partage.hoteSiteEditeur;
export const hoteWhatsapp: string = partage.hoteWhatsapp;

/** The local database's name: "talmor_" + the identifier, non-alphanumerics as "_". */
export function nomBaseLocale(identifiantPaquet: string = configApplication.identifiantPaquet): string {
  return `talmor_${identifiantPaquet.replace(/[^A-Za-z0-9]/g, '_')}`;
}
