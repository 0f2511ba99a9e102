import { describe, expect, it } from 'vitest';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import {
  evaluationComplete,
  genererQuestionsEvaluation,
  messageTentative,
  noterEvaluation,
  referenceDiplome,
  resultatApresTentative,
  type Reponses,
} from './evaluation';

const module1 = modulesMetier[0];
const questions = genererQuestionsEvaluation(module1);
const justes: Reponses = { q1: 0, q2: 1, q3: 1, q4: 0, q5: 1 };

/** Answers with the first `n` questions right and the others wrong. */
function reponsesJustes(n: number): Reponses {
  return Object.fromEntries(questions.map((q, i) => [q.id, i < n ? q.bonneIndex : (q.bonneIndex + 1) % 3]));
}

describe('genererQuestionsEvaluation', () => {
  it('builds the five questions from the descriptor, right answers at 0, 1, 1, 0, 1', () => {
    expect(questions.map((q) => q.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(questions.map((q) => q.bonneIndex)).toEqual([0, 1, 1, 0, 1]);
    expect(questions.every((q) => q.options.length === 3)).toBe(true);
    expect(questions[0].enonce).toBe(`Quel objet métier principal gère le module « ${module1.nom} » ?`);
    expect(questions[0].options[0]).toBe(module1.objetCentral);
    const requis = module1.champs.find((c) => c.obligatoire)!;
    expect(questions[1].options[1]).toBe(requis.libelle);
    expect(questions[1].explication).toBe(`Le champ « ${requis.libelle} » fait partie des informations métier saisies dans ce module.`);
    expect(questions[2].options[1]).toBe(module1.documents[0].nom);
    expect(genererQuestionsEvaluation(module1)).toEqual(questions);
  });

  it.each([
    ['all fields optional: the first field', [{ cle: 'a', libelle: 'Libellé A' }, { cle: 'b', libelle: 'Libellé B' }], 'Libellé A'],
    ['no field at all', [], 'Référence'],
  ])('question 2 with %s', (_cas, champs, attendu) => {
    const module: DescripteurModule = { ...moduleParcelles, champs };
    expect(genererQuestionsEvaluation(module)[1].options[1]).toBe(attendu);
  });

  it('question 3 of a module without documents names "Document <nom> A4"', () => {
    const module: DescripteurModule = { ...moduleParcelles, documents: [] };
    expect(genererQuestionsEvaluation(module)[2].options[1]).toBe(`Document ${moduleParcelles.nom} A4`);
  });
});

describe('noterEvaluation and the pass mark', () => {
  it.each([
    [0, 0, false],
    [1, 4, false],
    [2, 8, false],
    [3, 12, false],
    [4, 16, true],
    [5, 20, true],
  ])('%i right answers give %i/20, passed: %s', (n, note, reussi) => {
    const notation = noterEvaluation(questions, reponsesJustes(n));
    expect(notation).toEqual({ bonnes: n, note });
    expect(resultatApresTentative('Awa', 'module1', undefined, note, '14/12/2026', 1_000).etat).toBe(reussi ? 'reussi' : 'en_cours');
  });

  it('refuses an evaluation with a question left unanswered', () => {
    const { q5: _oubliee, ...quatre } = justes;
    expect(evaluationComplete(questions, quatre)).toBe(false);
    expect(evaluationComplete(questions, justes)).toBe(true);
  });

  it.each([
    [16, 4, `Évaluation réussie pour « ${module1.nom} » : 16/20 (4/5 bonnes réponses). Certificat et corrigé officiels débloqués !`],
    [12, 3, 'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le sujet ou le guide et réessayez.'],
  ])('the message of an attempt at %i/20', (note, bonnes, attendu) => {
    expect(messageTentative(module1, { note, bonnes })).toBe(attendu);
  });
});

describe('resultatApresTentative', () => {
  it('keeps the best mark, the first reference and the day of the first pass', () => {
    const premier = resultatApresTentative('Awa Diallo', 'module1', undefined, 8, '10/12/2026', 1_765_432_101_234);
    expect(premier).toEqual({
      id: 'Awa Diallo::module1',
      apprenant_id: 'Awa Diallo',
      module_id: 'module1',
      etat: 'en_cours',
      note: 8,
      reference: 'CERT-TVX-MODULE1-1234',
    });
    const avant = (r: typeof premier) => ({ note: r.note, reference: r.reference, dateReussite: r.date_reussite, dateDelivrance: r.date_delivrance });
    const reussite = resultatApresTentative('Awa Diallo', 'module1', avant(premier), 20, '12/12/2026', 1_765_432_109_999);
    expect(reussite).toMatchObject({ etat: 'reussi', note: 20, reference: 'CERT-TVX-MODULE1-1234', date_reussite: '12/12/2026', date_delivrance: '12/12/2026' });
    const rechute = resultatApresTentative('Awa Diallo', 'module1', avant(reussite), 4, '14/12/2026', 1_765_432_100_000);
    expect(rechute).toMatchObject({ etat: 'reussi', note: 20, reference: 'CERT-TVX-MODULE1-1234', date_reussite: '12/12/2026', date_delivrance: '12/12/2026' });
    expect(messageTentative(module1, noterEvaluation(questions, reponsesJustes(1)))).toContain('Note obtenue : 4/20 (1/5).');
  });

  it('makes the diploma reference from the clock', () => {
    expect(referenceDiplome(1_765_432_100_042)).toBe('DIPL-TVX-0042');
  });
});
