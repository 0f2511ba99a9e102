// One module's card on the training screen: practice count, best mark, badge, and
// the buttons to practise, be evaluated and open the module's documents.
import type { DescripteurModule } from '../../foundation/modules/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { estReussi, type ProgressionModule } from './evaluation';

interface Proprietes {
  module: DescripteurModule;
  progression: ProgressionModule | undefined;
  fichesEntrainement: number;
  onPratiquer: () => void;
  onEvaluer: () => void;
  onSujet: () => void;
  onCorrige: () => void;
  onCertificat: () => void;
}

function badge(note: number | undefined): { texte: string; classe: string } {
  if (note === undefined) return { texte: 'À commencer', classe: 'orange' };
  return estReussi(note) ? { texte: 'Réussi', classe: 'vert' } : { texte: 'À reprendre', classe: 'orange' };
}

export function CarteModuleFormation({ module, progression, fichesEntrainement, ...actions }: Proprietes) {
  const note = progression?.note;
  const reussi = estReussi(note);
  const { texte, classe } = badge(note);
  return (
    <div className="talmor-card talmor-carte-formation" data-testid={`carte-formation-${module.id}`}>
      <div className="talmor-formation-entete">
        <div>
          <strong>{module.nom}</strong>
          <div className="talmor-texte-discret">
            Exercice guidé sur « {module.objetCentral} » · Fiches d'entraînement créées : <strong>{fichesEntrainement}</strong> · Note :{' '}
            <strong>{note === undefined ? 'À évaluer' : `${note}/20`}</strong>
          </div>
        </div>
        <span className={`talmor-badge ${classe}`}>{texte}</span>
      </div>
      <div className="talmor-formation-actions">
        <button type="button" className="talmor-btn primaire" onClick={actions.onPratiquer}>
          {afficherIcone('formation', 16)} S'entraîner en mode formation
        </button>
        <button type="button" className="talmor-btn" data-testid={`evaluer-${module.id}`} onClick={actions.onEvaluer}>
          Passer l'évaluation (/20)
        </button>
        <button type="button" className="talmor-btn" data-testid={`sujet-pdf-${module.id}`} onClick={actions.onSujet}>
          {afficherIcone('document', 16)} Sujet PDF
        </button>
        {reussi && (
          <>
            <button type="button" className="talmor-btn" data-testid={`corrige-pdf-${module.id}`} onClick={actions.onCorrige}>
              {afficherIcone('apercu', 16)} Corrigé PDF
            </button>
            <button type="button" className="talmor-btn" data-testid={`certificat-${module.id}`} onClick={actions.onCertificat}>
              {afficherIcone('certificat', 16)} Certificat officiel
            </button>
          </>
        )}
      </div>
    </div>
  );
}
