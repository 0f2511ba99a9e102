// The evaluation's subject and correction as ordinary A4 documents: a first box of
// instructions or marking, then one section per question.
import type { OptionsDocument, Orientation, SectionDocument } from '../../documents';
import { configApplication } from '../../foundation/configuration/configApplication';
import { dateDuJour } from '../../foundation/dates/dates';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';
import { genererQuestionsEvaluation, seuilReussiteFormation } from './evaluation';

export type NatureEvaluation = 'sujet' | 'corrige';

export interface ContexteEvaluation {
  apprenant: string;
  structure: Structure;
  /** The learner's best mark in the module; 0 when none. */
  note: number;
}

function premiereSection(nature: NatureEvaluation, module: DescripteurModule, ctx: ContexteEvaluation): SectionDocument {
  if (nature === 'sujet') {
    return {
      titre: "Consignes de l'évaluation (/20)",
      encadre: 'simple',
      paragraphes: [
        `Apprenant : ${ctx.apprenant} · Module : ${module.nom} (${module.objetCentral}).`,
        `Cochez une seule réponse par question (5 questions × 4 points = 20 points, seuil de réussite : ${seuilReussiteFormation}/20).`,
      ],
    };
  }
  return {
    titre: 'Rappel pédagogique & barème (/20)',
    encadre: 'simple',
    paragraphes: [
      `Apprenant : ${ctx.apprenant} · Module évalué : ${module.nom} (${module.objetCentral}).`,
      `Note validée : ${ctx.note}/20 (seuil officiel : ${seuilReussiteFormation}/20 — 4 points par bonne réponse).`,
    ],
  };
}

function sectionsQuestions(nature: NatureEvaluation, module: DescripteurModule): SectionDocument[] {
  return genererQuestionsEvaluation(module).map((question, i) => {
    const titre = `Question ${i + 1}/5 — ${question.enonce}`;
    if (nature === 'sujet') return { titre, paragraphes: [], points: question.options.map((option) => `[ ] ${option}`) };
    return {
      titre,
      encadre: 'juridique',
      paragraphes: [`Bonne réponse : ${question.options[question.bonneIndex]}`, `Explication : ${question.explication}`],
      points: question.options.map((option, j) => `${j === question.bonneIndex ? '[X]' : '[ ]'} ${option}`),
    };
  });
}

export function composerDocumentEvaluation(
  nature: NatureEvaluation,
  module: DescripteurModule,
  orientation: Orientation,
  ctx: ContexteEvaluation,
): OptionsDocument {
  const code = configApplication.prefixeHwid;
  return {
    titre: nature === 'sujet' ? `Sujet d'évaluation officielle — ${module.nom}` : `Corrigé officiel d'évaluation — ${module.nom}`,
    sousTitre: `${configApplication.nom} · Formation hors ligne certifiante`,
    reference: `${nature === 'sujet' ? 'SUJ' : 'CORR'}-${code}-${module.id.toUpperCase()}`,
    dateDocument: dateDuJour(),
    structure: ctx.structure,
    entetes: [],
    lignes: [],
    sections: [premiereSection(nature, module, ctx), ...sectionsQuestions(nature, module)],
    signable: false,
    orientation,
  };
}

/** For example "sujet-module1-tvx.pdf". */
export function nomFichierEvaluation(nature: NatureEvaluation, module: DescripteurModule): string {
  return `${nature}-${module.id}-${configApplication.prefixeHwid.toLowerCase()}.pdf`;
}
