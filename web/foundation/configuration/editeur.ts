// The publisher's constants, shown on the About screen, the help screen and training
// certificates and diplomas. The images are data URLs so that screens, PDF definitions
// and printable pages use them without reading a file.
export { cachetEditeur, logoEditeur, signatureResponsableEditeur } from './imagesEditeur';

export const nomEditeur = 'TALMOR';
export const titreResponsableEditeur = 'Le Manager';
export const nomResponsableEditeur = 'Armand Nzaba-Kitoko';
export const sloganEditeur = 'Des outils sobres et fiables pour les exploitations agricoles.';
/** The support number as displayed; a WhatsApp number. */
export const telephoneSupport = '+242 06 000 00 00';
/** The same number, digits only, country code first: the default WhatsApp recipient. */
export const numeroWhatsappSupport = '242060000000';
