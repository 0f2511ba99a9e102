// The evaluation form of one module: five questions of three options each, one
// radio group per question.
import type { FormEvent } from 'react';
import type { DescripteurModule } from '../../foundation/modules/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import type { QuestionEvaluation, Reponses } from './evaluation';

interface Proprietes {
  module: DescripteurModule;
  questions: readonly QuestionEvaluation[];
  reponses: Reponses;
  onRepondre: (questionId: string, position: number) => void;
  onSujet: () => void;
  onAnnuler: () => void;
  onCorriger: () => void;
}

export function QuizFormation({ module, questions, reponses, onRepondre, onSujet, onAnnuler, onCorriger }: Proprietes) {
  const soumettre = (evenement: FormEvent) => {
    evenement.preventDefault();
    onCorriger();
  };
  return (
    <form className="talmor-card talmor-quiz-formation" data-testid="quiz-formation" onSubmit={soumettre}>
      <div className="talmor-formation-entete">
        <h3>Évaluation vérifiée — {module.nom} (notée sur 20)</h3>
        <button type="button" className="talmor-btn" onClick={onSujet}>
          {afficherIcone('exporter', 16)} Sujet PDF / Imprimer
        </button>
      </div>
      {questions.map((question, i) => (
        <fieldset key={question.id} className="talmor-question-formation">
          <legend>
            Question {i + 1}/5 — {question.enonce}
          </legend>
          {question.options.map((option, position) => (
            <label key={position} className="talmor-option-formation">
              <input
                type="radio"
                name={`quiz-${module.id}-${question.id}`}
                value={position}
                checked={reponses[question.id] === position}
                onChange={() => onRepondre(question.id, position)}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div className="talmor-form-actions">
        <button type="button" className="talmor-btn" onClick={onAnnuler}>
          Annuler
        </button>
        <button type="submit" className="talmor-btn primaire" data-testid="soumettre-quiz-formation">
          Corriger et noter (/20)
        </button>
      </div>
    </form>
  );
}
