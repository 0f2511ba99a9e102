// The document layer's public face: screens import from here.
export { ajusterTitre, calculerAjustementTitre, type AjustementTitre, type OptionsAjustement } from './libelles/ajusterTitre';
export { dispositionMobile, peutPartagerEnTiers, type LargeurMobile } from './libelles/dispositionMobile';
export { libelleCourtColonne } from './libelles/libelleCourtColonne';
export {
  estTexteCourt,
  libelleAvecDevise,
  libelleResume,
  libellesOptimises,
  optimiserLibelle,
  type ChampLibelle,
  type LibelleOptimise,
} from './libelles/libelleOptimise';
export { largeurTexteEm, majusculeInitiale, nettoyerFinLibelle } from './libelles/texteLibelle';
export { colonnesMobiles, totauxMontants, type ColonneMobile } from './valeurs/colonnesMobiles';
export { celluleCsv, decoderTexteCsv, decouperLigneCsv, lignesCsv, texteCelluleCsv } from './valeurs/csv';
export { estPieceFinanciere, libelleEnregistrement } from './valeurs/enregistrements';
export { formaterValeurChamp, TIRET_VIDE, type ChampAffiche } from './valeurs/formatValeur';
export { estChampKilometrage, estChampMontant, estChampPourcentage } from './valeurs/genresChamp';
export {
  centainesEnLettres,
  deviseEnLettres,
  dizainesEnLettres,
  entierEnLettres,
  montantEnLettres,
  motsDizaines,
  motsUnites,
} from './valeurs/montantEnLettres';
export { ESPACE_FINE, formaterNombreFrancais } from './valeurs/nombres';
export { analyserSaisieNombre, formaterSaisieNombre } from './valeurs/saisieNombre';
export { couleurStatut, statutCourt, type CouleurStatut } from './valeurs/statuts';
export { optionsFicheVierge } from './modele/ficheVierge';
export type {
  AlignementCellule,
  AlignementHorizontal,
  AlignementVertical,
  Densite,
  DefinitionPdf,
  OptionsDocument,
  Orientation,
  PaireFiche,
  ResultatDocument,
  SectionDocument,
  TypeDocument,
} from './modele/types';
export {
  DENSITES,
  libelleOrientation,
  margesCelluleCss,
  margesCellulePdf,
  metriquesPourOrientation,
  orientationRecommandee,
  type MetriquesPage,
} from './page/metriques';
export {
  alignementParDefaut,
  alignerCellule,
  alignerColonne,
  changerDensite,
  cleCellule,
  compterPersonnalisations,
  enregistrerPreferencesAlignement,
  LIGNE_ENTETE,
  lirePreferencesAlignement,
  normaliserPreferencesAlignement,
  oublierLignesAlignement,
  preferencesAlignementParDefaut,
  reinitialiserAlignement,
  resoudreAlignement,
  type PreferencesAlignement,
} from './page/preferencesAlignement';
export {
  enregistrerOrientation,
  lirePreferencesOrientation,
  orientationPourType,
  reinitialiserOrientations,
  type PreferencesOrientation,
} from './page/preferencesOrientation';
export { chargerMoteurPdf, prechargerMoteurPdf, rendrePdfBase64, type MoteurPdf } from './moteurPdf';
export { construireDefinitionPdf } from './pdf/definitionPdf';
export { blocsPairesFiche } from './pdf/blocsPdf';
export { margeAlignementPdf } from './pdf/tableauPdf';
export { imageSure, imagesDocument } from './modele/images';
export { construireHtmlImpression, echapperHtml } from './impression/htmlImpression';
export {
  envoyerSurWhatsapp,
  exporterPdf,
  imprimerOptionsDocument,
  nomFichierPdf,
  produirePdfBase64,
  uneALaFois,
} from './impression/actionsDocument';
export {
  corpsTitreOfficiel,
  nomFichierTitre,
  tailleNomApprenant,
  titreTitreOfficiel,
  type DemandeTitreOfficiel,
} from './titres/textesTitre';
export { definitionTitreOfficiel } from './titres/definitionTitre';
export { construireHtmlTitre } from './titres/htmlTitre';
export { exporterTitreOfficiel, imprimerTitreOfficiel } from './titres/actionsTitre';
export { SelecteurOrientation } from './visualiseur/SelecteurOrientation';
export { VisualiseurA4, type ProprietesVisualiseurA4 } from './visualiseur/VisualiseurA4';
