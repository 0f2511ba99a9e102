// The training screen: practice in training mode, one evaluation per module marked
// out of 20, and the documents the learner earns: subject, correction, module
// certificates and, once every module is passed, the diploma.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { DemandeTitreOfficiel, Orientation } from '../../documents';
import { configApplication } from '../../foundation/configuration/configApplication';
import { dateDuJour } from '../../foundation/dates/dates';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { CarteModuleFormation } from './CarteModuleFormation';
import { composerDocumentEvaluation, nomFichierEvaluation, type NatureEvaluation } from './documentsEvaluation';
import {
  estReussi,
  evaluationComplete,
  genererQuestionsEvaluation,
  MESSAGE_EVALUATION_INCOMPLETE,
  messageTentative,
  noterEvaluation,
  progressionDeResultat,
  referenceDiplome,
  resultatApresTentative,
  seuilReussiteFormation,
  type Reponses,
} from './evaluation';
import { QuizFormation } from './QuizFormation';
import { compterFichesEntrainement, ecrireResultat, lireProgression, type Progression } from './stockageFormation';
import { VisualiseurEvaluation, VisualiseurTitre } from './VisualiseursFormation';

export interface ProprietesEcranFormation {
  modules: readonly DescripteurModule[];
  /** The signed-in account's full name; it also identifies the learner's rows. */
  apprenant: string;
  structure: Structure;
  onDemarrerPratique: (moduleId: string) => void;
}

interface DocumentOuvert {
  nature: NatureEvaluation;
  moduleId: string;
}

export const MESSAGE_ECRITURE_ECHOUEE = "Le résultat n'a pas pu être enregistré sur cet appareil : vos réponses sont conservées, réessayez.";

export function EcranFormation({ modules, apprenant, structure, onDemarrerPratique }: ProprietesEcranFormation) {
  const [progression, setProgression] = useState<Progression>({});
  const [fichesEntrainement, setFichesEntrainement] = useState<Record<string, number>>({});
  const [moduleEvalueId, setModuleEvalueId] = useState<string | null>(null);
  const [reponses, setReponses] = useState<Reponses>({});
  const [message, setMessage] = useState('');
  const [titreOuvert, setTitreOuvert] = useState<DemandeTitreOfficiel | null>(null);
  const [documentOuvert, setDocumentOuvert] = useState<DocumentOuvert | null>(null);
  const [orientationDocument, setOrientationDocument] = useState<Orientation>('portrait');
  const [statutVisualiseur, setStatutVisualiseur] = useState('');
  const correctionEnCours = useRef(false);

  useEffect(() => {
    let actif = true;
    void (async () => {
      let lue: Progression = {};
      try {
        lue = await lireProgression(apprenant);
      } catch {
        // Without the results no mark and no practice count is shown.
        if (actif) {
          setProgression({});
          setFichesEntrainement({});
        }
        return;
      }
      if (!actif) return;
      setProgression(lue);
      const comptes = await compterFichesEntrainement(modules).catch(() => ({}));
      if (actif) setFichesEntrainement(comptes);
    })();
    return () => {
      actif = false;
    };
  }, [apprenant, modules]);

  const moduleEvalue = modules.find((m) => m.id === moduleEvalueId);
  const questions = useMemo(() => (moduleEvalue ? genererQuestionsEvaluation(moduleEvalue) : []), [moduleEvalue]);
  const reussis = modules.filter((m) => estReussi(progression[m.id]?.note)).length;
  const diplomeDisponible = modules.length > 0 && reussis === modules.length;

  const ouvrirDocument = (nature: NatureEvaluation, moduleId: string) => {
    setStatutVisualiseur('');
    setDocumentOuvert({ nature, moduleId });
  };

  const ouvrirTitre = (demande: Omit<DemandeTitreOfficiel, 'apprenant' | 'orientation'>) => {
    setStatutVisualiseur('');
    setTitreOuvert({ ...demande, apprenant, orientation: 'portrait' });
  };

  const ouvrirCertificat = (module: DescripteurModule) => {
    const p = progression[module.id];
    ouvrirTitre({
      typeTitre: 'certificat',
      moduleNom: module.nom,
      note: p?.note,
      dateReussite: p?.dateReussite ?? '',
      dateDelivrance: p?.dateDelivrance ?? '',
      reference: p?.reference ?? '',
    });
  };

  const ouvrirDiplome = () => {
    const aujourdhui = dateDuJour();
    ouvrirTitre({ typeTitre: 'diplome', dateReussite: aujourdhui, dateDelivrance: aujourdhui, reference: referenceDiplome(Date.now()) });
  };

  const evaluer = (moduleId: string) => {
    setModuleEvalueId(moduleId);
    setReponses({});
    setMessage('');
  };

  const fermerEvaluation = () => {
    setModuleEvalueId(null);
    setReponses({});
  };

  const corrigerEvaluation = async () => {
    if (!moduleEvalue || correctionEnCours.current) return;
    if (!evaluationComplete(questions, reponses)) {
      setMessage(MESSAGE_EVALUATION_INCOMPLETE);
      return;
    }
    const notation = noterEvaluation(questions, reponses);
    const ligne = resultatApresTentative(apprenant, moduleEvalue.id, progression[moduleEvalue.id], notation.note, dateDuJour(), Date.now());
    correctionEnCours.current = true;
    try {
      await ecrireResultat(ligne);
    } catch {
      setMessage(MESSAGE_ECRITURE_ECHOUEE);
      return;
    } finally {
      correctionEnCours.current = false;
    }
    setProgression((avant) => ({ ...avant, [moduleEvalue.id]: progressionDeResultat(ligne) }));
    setMessage(messageTentative(moduleEvalue, notation));
    fermerEvaluation();
  };

  const moduleDocument = documentOuvert && modules.find((m) => m.id === documentOuvert.moduleId);
  const documentEvaluation =
    documentOuvert && moduleDocument
      ? composerDocumentEvaluation(documentOuvert.nature, moduleDocument, orientationDocument, {
          apprenant,
          structure,
          note: progression[moduleDocument.id]?.note ?? 0,
        })
      : null;

  return (
    <section className="talmor-ecran-formation" data-testid="ecran-formation">
      <h2>Formation officielle — {configApplication.nom}</h2>
      <p className="talmor-texte-discret talmor-ligne-apprenant">
        Apprenant : <strong>{apprenant}</strong> · Progression : <strong>{reussis}</strong> module(s) réussi(s) sur {modules.length} (seuil
        de réussite : {seuilReussiteFormation}/20).
      </p>
      {message && (
        <div className="talmor-card talmor-alert-info" role="status">
          <span>{message}</span>
          <button type="button" className="talmor-btn talmor-btn-compact" onClick={() => setMessage('')}>
            Fermer
          </button>
        </div>
      )}
      {moduleEvalue && (
        <QuizFormation
          module={moduleEvalue}
          questions={questions}
          reponses={reponses}
          onRepondre={(id, position) => setReponses((avant) => ({ ...avant, [id]: position }))}
          onSujet={() => ouvrirDocument('sujet', moduleEvalue.id)}
          onAnnuler={fermerEvaluation}
          onCorriger={() => void corrigerEvaluation()}
        />
      )}
      <div className="talmor-cartes-formation">
        {modules.map((module) => (
          <CarteModuleFormation
            key={module.id}
            module={module}
            progression={progression[module.id]}
            fichesEntrainement={fichesEntrainement[module.id] ?? 0}
            onPratiquer={() => onDemarrerPratique(module.id)}
            onEvaluer={() => evaluer(module.id)}
            onSujet={() => ouvrirDocument('sujet', module.id)}
            onCorrige={() => ouvrirDocument('corrige', module.id)}
            onCertificat={() => ouvrirCertificat(module)}
          />
        ))}
      </div>
      {diplomeDisponible && (
        <div className="talmor-card talmor-carte-diplome" data-testid="carte-diplome">
          <strong>Diplôme officiel TALMOR de fin de formation acquis</strong>
          <p>Tous les 5 modules ont atteint le seuil de 14/20.</p>
          <button type="button" className="talmor-btn primaire" data-testid="ouvrir-diplome-officiel" onClick={ouvrirDiplome}>
            {afficherIcone('diplome', 16)} Ouvrir le diplôme officiel TALMOR
          </button>
        </div>
      )}
      {titreOuvert && (
        <VisualiseurTitre
          demande={titreOuvert}
          structure={structure}
          onChangerOrientation={(orientation) => setTitreOuvert((avant) => avant && { ...avant, orientation })}
          onStatut={setStatutVisualiseur}
          onFermer={() => setTitreOuvert(null)}
          statut={statutVisualiseur}
        />
      )}
      {documentOuvert && documentEvaluation && moduleDocument && (
        <VisualiseurEvaluation
          document={documentEvaluation}
          nomFichier={nomFichierEvaluation(documentOuvert.nature, moduleDocument)}
          onChangerOrientation={setOrientationDocument}
          onStatut={setStatutVisualiseur}
          onFermer={() => setDocumentOuvert(null)}
          statut={statutVisualiseur}
        />
      )}
    </section>
  );
}
