// The help guide: an A4 document without table, written from the module
// descriptors and the application's identity, so that it always matches the
// modules the program really has. Nothing of it is stored.
import type { OptionsDocument, Orientation, SectionDocument } from '../../documents';
import { configApplication } from '../../foundation/configuration/configApplication';
import { dateDuJour } from '../../foundation/dates/dates';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';

/** "Guide-Aide-" + the short product code in lower case. */
export const nomFichierGuideAide = `Guide-Aide-${configApplication.prefixeHwid.toLowerCase()}.pdf`;

/** The name of the module's official document, or the given stand-in when it has none. */
export function nomDocumentModule(module: DescripteurModule, aDefaut: string): string {
  return module.documents[0]?.nom ?? aDefaut;
}

/** The labels of the module's first `nombre` fields. */
export function libellesPremiersChamps(module: DescripteurModule, nombre: number): string[] {
  return module.champs.slice(0, nombre).map((champ) => champ.libelle);
}

/** The fields the help's module tab asks to fill: the required ones, else the first four. */
export function libellesChampsASaisir(module: DescripteurModule): string[] {
  const obligatoires = module.champs.filter((champ) => champ.obligatoire).map((champ) => champ.libelle);
  return obligatoires.length > 0 ? obligatoires : libellesPremiersChamps(module, 4);
}

const sectionsGenerales = (nomProduit: string): SectionDocument[] => [
  {
    titre: '1. Travail 100 % hors ligne et données sur votre appareil',
    encadre: 'simple',
    paragraphes: [
      `Toutes vos données dans ${nomProduit} sont enregistrées directement sur votre téléphone ou votre ordinateur.`,
      "Aucune connexion Internet n'est demandée pour saisir vos fiches, rechercher, filtrer, calculer, imprimer ou enregistrer vos documents PDF et CSV.",
    ],
  },
  {
    titre: '2. Mises à jour ponctuelles sans perte de données',
    encadre: 'simple',
    paragraphes: [
      'Aucune mise à jour ne se lance toute seule en arrière-plan. Ouvrez « Mises à jour & Nouveautés » quand vous le souhaitez pour lire le journal des améliorations en français clair ou vérifier si une nouvelle version certifiée est disponible.',
      'Avant chaque mise à jour, une sauvegarde locale automatique protège vos dossiers.',
    ],
  },
  {
    titre: '3. Sauvegardes chiffrées et verrouillage par code PIN',
    encadre: 'simple',
    paragraphes: [
      'Dans Paramètres, exportez régulièrement une sauvegarde chiffrée protégée par votre phrase secrète. Verrouillez votre session en un geste avec le bouton cadenas en haut à droite.',
    ],
  },
];

const sectionModule = (module: DescripteurModule): SectionDocument => ({
  titre: `Module : ${module.nom} (${module.objetCentral})`,
  paragraphes: [
    `Document officiel associé : ${nomDocumentModule(module, 'Pièce A4')}.`,
    `Champs principaux : ${libellesPremiersChamps(module, 6).join(', ')}.`,
  ],
  points: [
    'Appuyez sur « + » pour créer un nouvel enregistrement.',
    'Ouvrez une ligne pour consulter la fiche complète, partager sur WhatsApp, afficher « Aperçu & PDF A4 » ou « Imprimer ».',
    'Utilisez « Fiche vierge » en tête de liste pour imprimer un relevé papier de terrain.',
  ],
});

/** The three general sections, then one per module in the given order. */
export function sectionsGuideAide(modules: readonly DescripteurModule[], nomProduit: string = configApplication.nom): SectionDocument[] {
  return [...sectionsGenerales(nomProduit), ...modules.map(sectionModule)];
}

export interface ParametresGuideAide {
  orientation: Orientation;
  structure: Structure;
  sections: SectionDocument[];
  /** "JJ/MM/AAAA"; today when absent. */
  dateDocument?: string;
}

export function composerGuideAide({ orientation, structure, sections, dateDocument = dateDuJour() }: ParametresGuideAide): OptionsDocument {
  const { nom, version, prefixeHwid } = configApplication;
  return {
    titre: `Guide d'utilisation hors ligne — ${nom}`,
    sousTitre: `Manuel pratique pas-à-pas · Version ${version}`,
    reference: `AIDE-${prefixeHwid}`,
    dateDocument,
    structure,
    entetes: [],
    lignes: [],
    sections,
    signable: false,
    orientation,
  };
}
