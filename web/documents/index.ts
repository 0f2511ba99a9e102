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
export { celluleCsv, decouperLigneCsv } from './valeurs/csv';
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
export { ESPACE_FINE, formaterNombreFrancais, lireNombre } from './valeurs/nombres';
export { analyserSaisieNombre, formaterSaisieNombre } from './valeurs/saisieNombre';
export { couleurStatut, statutCourt, type CouleurStatut } from './valeurs/statuts';
