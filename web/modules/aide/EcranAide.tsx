// The offline help: a first tab on how the program works, one tab per business
// module, and the help guide built from the same content, shown on an A4 sheet.
import { useState } from 'react';
import { produirePdfBase64, VisualiseurA4 } from '../../documents';
import { configApplication } from '../../foundation/configuration/configApplication';
import { telephoneSupport } from '../../foundation/configuration/editeur';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { nomFichierGuideAide } from './guideAide';
import { OngletModuleAide } from './OngletModuleAide';
import { OngletPriseEnMain } from './OngletPriseEnMain';
import { useGuideAide } from './useGuideAide';

export interface ProprietesEcranAide {
  modules: readonly DescripteurModule[];
  structure: Structure;
  onOuvrirModule: (moduleId: string) => void;
  /** Absent while the training screen is not available: its button is then not offered. */
  onOuvrirFormation?: () => void;
  /** Given on the owner's computer only. */
  onOuvrirMisesAJour?: () => void;
}

const ONGLET_DEMARRAGE = 'demarrage';

export function EcranAide({ modules, structure, onOuvrirModule, onOuvrirFormation, onOuvrirMisesAJour }: ProprietesEcranAide) {
  const [onglet, setOnglet] = useState(ONGLET_DEMARRAGE);
  const guide = useGuideAide(modules, structure);
  const moduleActif = modules.find((module) => module.id === onglet);
  const { nom } = configApplication;

  const boutonOnglet = (cle: string, texte: string, icone?: string) => (
    <button
      key={cle}
      type="button"
      role="tab"
      id={`onglet-aide-${cle}`}
      aria-selected={onglet === cle}
      aria-controls="contenu-aide"
      className={`talmor-btn talmor-btn-compact${onglet === cle ? ' primaire' : ''}`}
      data-testid={`onglet-aide-${cle}`}
      onClick={() => setOnglet(cle)}
    >
      {icone && afficherIcone(icone, 16)}
      {texte}
    </button>
  );

  return (
    <section className="talmor-card talmor-aide" data-testid="ecran-aide">
      <div className="talmor-aide-entete">
        <div>
          <h2>{`Aide interactive hors ligne — ${nom}`}</h2>
          <div className="talmor-texte-discret">
            Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : <strong>{telephoneSupport}</strong>
          </div>
        </div>
        <div className="talmor-aide-actions">
          <button type="button" className="talmor-btn" data-testid="btn-pdf-aide" onClick={guide.ouvrirVisualiseur}>
            {afficherIcone('exporter', 16)}
            Guide PDF / Imprimer
          </button>
          {onOuvrirFormation && (
            <button type="button" className="talmor-btn primaire" data-testid="btn-aide-formation" onClick={onOuvrirFormation}>
              {afficherIcone('formation', 16)}
              Ouvrir la Formation
            </button>
          )}
        </div>
      </div>

      <div className="talmor-aide-onglets" role="tablist" aria-label="Rubriques de l'aide">
        {boutonOnglet(ONGLET_DEMARRAGE, 'Prise en main')}
        {modules.map((module) => boutonOnglet(module.id, module.nomCourt ?? module.nom, module.icone))}
      </div>

      <div id="contenu-aide" role="tabpanel" aria-labelledby={`onglet-aide-${moduleActif ? moduleActif.id : ONGLET_DEMARRAGE}`}>
        {moduleActif ? (
          <OngletModuleAide module={moduleActif} onOuvrirModule={onOuvrirModule} />
        ) : (
          <OngletPriseEnMain onOuvrirMisesAJour={onOuvrirMisesAJour} />
        )}
      </div>

      {guide.visualiseurOuvert && (
        <VisualiseurA4
          {...guide.guide}
          typeDocument="fiche"
          genererPdfBase64={() => produirePdfBase64(guide.guide)}
          nomFichierPdf={nomFichierGuideAide}
          onChangerOrientation={guide.changerOrientation}
          onImprimer={guide.imprimerGuideAide}
          onTelechargerPdf={() => guide.exporterGuideAide(false)}
          onOuvrirExterne={() => guide.exporterGuideAide(true)}
          onFermer={guide.fermerVisualiseur}
          statutOperation={guide.statut}
        />
      )}
    </section>
  );
}
