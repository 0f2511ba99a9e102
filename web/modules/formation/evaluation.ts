// A module's evaluation: five fixed questions drawn from its descriptor, marked out
// of 20, and the learner's result row after an attempt. Pure: the store, the clock
// and today's date are given.
import { configApplication } from '../../foundation/configuration/configApplication';
import type { DescripteurModule } from '../../foundation/modules/types';

/** The pass mark out of 20: a module is passed when its best mark reaches it. */
export const seuilReussiteFormation = 14;
export const POINTS_PAR_QUESTION = 4;

export interface QuestionEvaluation {
  id: string;
  enonce: string;
  options: readonly [string, string, string];
  bonneIndex: number;
  explication: string;
}

/** One row of the store table `formation`: one learner's result in one module. */
export interface ResultatFormation {
  id: string;
  apprenant_id: string;
  module_id: string;
  etat: 'reussi' | 'en_cours';
  note: number;
  date_reussite?: string;
  date_delivrance?: string;
  reference: string;
}

/** What the screen shows of one module's result. */
export interface ProgressionModule {
  note?: number;
  dateReussite?: string;
  dateDelivrance?: string;
  reference?: string;
}

/** The question ids, in order, each with the chosen option's position. */
export type Reponses = Readonly<Record<string, number>>;

function libelleChampQuestion(module: DescripteurModule): string {
  const champ = module.champs.find((c) => c.obligatoire) ?? module.champs[0];
  return champ?.libelle ?? 'Référence';
}

function nomDocumentQuestion(module: DescripteurModule): string {
  return module.documents[0]?.nom ?? `Document ${module.nom} A4`;
}

/** The module's five questions, always the same for the same descriptor; never shuffled. */
export function genererQuestionsEvaluation(module: DescripteurModule): QuestionEvaluation[] {
  const { nom, objetCentral: objet } = module;
  const champ = libelleChampQuestion(module);
  const document = nomDocumentQuestion(module);
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${nom} » ?`,
      options: [objet, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonneIndex: 0,
      explication: `Le module « ${nom} » est dédié à la gestion complète de « ${objet} » sur votre appareil.`,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${nom} » ?`,
      options: ['Clé API distante', champ, 'Mot de passe serveur'],
      bonneIndex: 1,
      explication: `Le champ « ${champ} » fait partie des informations métier saisies dans ce module.`,
    },
    {
      id: 'q3',
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ['Aucun document', document, 'Une page web externe'],
      bonneIndex: 1,
      explication: `Chaque fiche ou liste permet d'éditer, d'imprimer et d'enregistrer en PDF A4 « ${document} ».`,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonneIndex: 0,
      explication:
        "Le mode formation isole strictement vos essais afin de ne jamais mélanger l'entraînement et vos vraies opérations.",
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure de courant ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonneIndex: 1,
      explication:
        'La Fiche vierge papier permet de noter les opérations sur le terrain puis de les reporter proprement sans doublon.',
    },
  ];
}

export const MESSAGE_EVALUATION_INCOMPLETE = 'Répondez à l\'ensemble des 5 questions avant de valider votre évaluation.';

/** Whether every question has a chosen option. */
export function evaluationComplete(questions: readonly QuestionEvaluation[], reponses: Reponses): boolean {
  return questions.every((q) => Number.isInteger(reponses[q.id]));
}

export interface Notation {
  bonnes: number;
  note: number;
}

export function noterEvaluation(questions: readonly QuestionEvaluation[], reponses: Reponses): Notation {
  const bonnes = questions.filter((q) => reponses[q.id] === q.bonneIndex).length;
  return { bonnes, note: bonnes * POINTS_PAR_QUESTION };
}

export const estReussi = (note: number | undefined): boolean => (note ?? 0) >= seuilReussiteFormation;

/** "CERT-" + short code + "-" + module id in upper case + "-" + the clock's last 4 digits. */
export function referenceCertificat(moduleId: string, maintenantMs: number): string {
  return `CERT-${configApplication.prefixeHwid}-${moduleId.toUpperCase()}-${quatreDerniersChiffres(maintenantMs)}`;
}

export function referenceDiplome(maintenantMs: number): string {
  return `DIPL-${configApplication.prefixeHwid}-${quatreDerniersChiffres(maintenantMs)}`;
}

function quatreDerniersChiffres(maintenantMs: number): string {
  return String(Math.trunc(maintenantMs)).slice(-4).padStart(4, '0');
}

export const identifiantResultat = (apprenant: string, moduleId: string) => `${apprenant}::${moduleId}`;

/**
 * The row written after an attempt: the best mark kept, the reference fixed at the
 * first attempt, the pass and delivery dates fixed the day the best mark first passed.
 */
export function resultatApresTentative(
  apprenant: string,
  moduleId: string,
  precedent: ProgressionModule | undefined,
  note: number,
  aujourdhui: string,
  maintenantMs: number,
): ResultatFormation {
  const meilleure = Math.max(precedent?.note ?? 0, note);
  const reussi = estReussi(meilleure);
  const resultat: ResultatFormation = {
    id: identifiantResultat(apprenant, moduleId),
    apprenant_id: apprenant,
    module_id: moduleId,
    etat: reussi ? 'reussi' : 'en_cours',
    note: meilleure,
    reference: precedent?.reference ?? referenceCertificat(moduleId, maintenantMs),
  };
  const dateReussite = reussi ? (precedent?.dateReussite ?? aujourdhui) : precedent?.dateReussite;
  const dateDelivrance = reussi ? (precedent?.dateDelivrance ?? aujourdhui) : precedent?.dateDelivrance;
  if (dateReussite !== undefined) resultat.date_reussite = dateReussite;
  if (dateDelivrance !== undefined) resultat.date_delivrance = dateDelivrance;
  return resultat;
}

/** The message reports the attempt, not the best mark. */
export function messageTentative(module: DescripteurModule, { bonnes, note }: Notation): string {
  if (estReussi(note)) {
    return `Évaluation réussie pour « ${module.nom} » : ${note}/20 (${bonnes}/5 bonnes réponses). Certificat et corrigé officiels débloqués !`;
  }
  return `Note obtenue : ${note}/20 (${bonnes}/5). Le seuil requis est de 14/20 — relisez le sujet ou le guide et réessayez.`;
}

export function progressionDeResultat(resultat: ResultatFormation): ProgressionModule {
  return {
    note: resultat.note,
    dateReussite: resultat.date_reussite,
    dateDelivrance: resultat.date_delivrance,
    reference: resultat.reference,
  };
}
