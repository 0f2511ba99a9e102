import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { structureParDefaut } from '../../foundation/store/types';
import { composerDocumentEvaluation, nomFichierEvaluation } from './documentsEvaluation';
import { genererQuestionsEvaluation } from './evaluation';

const module1 = modulesMetier[0];
const ctx = { apprenant: 'Awa Diallo', structure: structureParDefaut, note: 16 };

describe('composerDocumentEvaluation', () => {
  it.each([
    ['sujet', `Sujet d'évaluation officielle — ${module1.nom}`, 'SUJ-TVX-MODULE1', 'sujet-module1-tvx.pdf'],
    ['corrige', `Corrigé officiel d'évaluation — ${module1.nom}`, 'CORR-TVX-MODULE1', 'corrige-module1-tvx.pdf'],
  ] as const)('the %s: title, reference, file name, no table and no signature', (nature, titre, reference, fichier) => {
    const doc = composerDocumentEvaluation(nature, module1, 'landscape', ctx);
    expect(doc).toMatchObject({
      titre,
      reference,
      sousTitre: 'TALMOR Terres Vives Pro · Formation hors ligne certifiante',
      entetes: [],
      lignes: [],
      signable: false,
      orientation: 'landscape',
    });
    expect(doc.dateDocument).toMatch(/^\d\d\/\d\d\/\d{4}$/);
    expect(doc.sections).toHaveLength(6);
    expect(nomFichierEvaluation(nature, module1)).toBe(fichier);
  });

  it('the subject: instructions in a simple box, then empty boxes to tick', () => {
    const [consignes, q1] = composerDocumentEvaluation('sujet', module1, 'portrait', ctx).sections!;
    expect(consignes).toEqual({
      titre: "Consignes de l'évaluation (/20)",
      encadre: 'simple',
      paragraphes: [
        `Apprenant : Awa Diallo · Module : ${module1.nom} (${module1.objetCentral}).`,
        'Cochez une seule réponse par question (5 questions × 4 points = 20 points, seuil de réussite : 14/20).',
      ],
    });
    const question = genererQuestionsEvaluation(module1)[0];
    expect(q1).toEqual({ titre: `Question 1/5 — ${question.enonce}`, paragraphes: [], points: question.options.map((o) => `[ ] ${o}`) });
  });

  it('the correction: the mark, then each right answer ticked and explained in a gold box', () => {
    const sections = composerDocumentEvaluation('corrige', module1, 'portrait', ctx).sections!;
    expect(sections[0].titre).toBe('Rappel pédagogique & barème (/20)');
    expect(sections[0].paragraphes[1]).toBe('Note validée : 16/20 (seuil officiel : 14/20 — 4 points par bonne réponse).');
    const question = genererQuestionsEvaluation(module1)[1];
    expect(sections[2]).toEqual({
      titre: `Question 2/5 — ${question.enonce}`,
      encadre: 'juridique',
      paragraphes: [`Bonne réponse : ${question.options[1]}`, `Explication : ${question.explication}`],
      points: [`[ ] ${question.options[0]}`, `[X] ${question.options[1]}`, `[ ] ${question.options[2]}`],
    });
  });
});
