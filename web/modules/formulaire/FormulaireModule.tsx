// The module screen's form view: a heading, the fields laid out in rows, the actions,
// and the question asked before leaving unsaved changes.
import { useMemo } from 'react';
import { dispositionMobile, libellesOptimises } from '../../documents';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import type { ProprietesVueFormulaire } from '../types';
import { agencerFormulaire } from './agencement';
import { ChampFormulaire } from './ChampFormulaire';
import { ChampDate } from './date/ChampDate';
import { ModaleModificationsNonEnregistrees } from './ModaleModificationsNonEnregistrees';
import { messagesFormulaire } from '../ecritures/messages';
import { useFormulaireModule } from './useFormulaireModule';

/** Mounted afresh at each opening (the screen keys it), it reads its values once, at mount. */
export function FormulaireModule(props: ProprietesVueFormulaire) {
  const { config, devise, modeFormation, retourListe, onEntrainerFormulaire } = props;
  const { champs } = config;
  const formulaire = useFormulaireModule(props);
  const placements = useMemo(() => agencerFormulaire(champs), [champs]);
  const libelles = useMemo(() => libellesOptimises(champs, devise), [champs, devise]);
  const largeursMobiles = useMemo(() => dispositionMobile(champs, devise), [champs, devise]);
  const edition = formulaire.idEdite !== null;
  const { calculees, erreurs } = formulaire;

  return (
    <>
      <form
        className="talmor-card"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void formulaire.validerEtEnregistrer();
        }}
      >
        <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', justifyContent: 'space-between', gap: 10, marginBottom: 12 }}>
          <h2 style={{ margin: 0, fontSize: 18 }}>{`${edition ? 'Modifier — ' : 'Enregistrer — '}${config.objetCentral}`}</h2>
          {onEntrainerFormulaire && !modeFormation && !edition && (
            <button type="button" className="talmor-btn" onClick={() => onEntrainerFormulaire(config.id)}>
              {afficherIcone('formation')} S'entraîner sur ce formulaire
            </button>
          )}
        </div>
        <div className="talmor-form-grid" data-agencement-adaptatif="1">
          {champs.map((champ) =>
            champ.type === 'date' ? (
              <ChampDate
                key={champ.cle}
                id={champ.cle}
                libelle={champ.libelle}
                libelleOptimise={libelles[champ.cle]?.label}
                obligatoire={Boolean(champ.obligatoire)}
                erreurExterne={erreurs[champ.cle]}
                ratioPct={placements[champ.cle].pourcentage}
                profilLargeur={placements[champ.cle].profil}
                ligneIndex={placements[champ.cle].ligneIndex}
                mobCol={largeursMobiles[champ.cle] ?? 'full'}
                valeur={String(calculees[champ.cle] ?? '')}
                onChange={(texte) => formulaire.modifierChamp(champ.cle, texte)}
              />
            ) : (
              <ChampFormulaire
                key={champ.cle}
                champ={champ}
                valeur={calculees[champ.cle]}
                libelle={libelles[champ.cle]}
                placement={placements[champ.cle]}
                mobCol={largeursMobiles[champ.cle] ?? 'full'}
                erreur={erreurs[champ.cle]}
                devise={devise}
                onChange={(valeur) => formulaire.modifierChamp(champ.cle, valeur)}
              />
            ),
          )}
        </div>
        {formulaire.brouillonPerdu && (
          <p className="talmor-error" role="status">
            {messagesFormulaire.brouillonPerdu}
          </p>
        )}
        <div className="talmor-form-actions">
          <button type="button" className="talmor-btn" onClick={() => retourListe(false)}>
            Annuler
          </button>
          <button type="submit" className="talmor-btn primaire">
            {edition ? 'Mettre à jour' : 'Enregistrer'}
          </button>
        </div>
      </form>
      {props.questionSortieOuverte && (
        <ModaleModificationsNonEnregistrees
          onContinuer={props.fermerQuestionSortie}
          onAbandonner={() => retourListe(true)}
          onEnregistrer={() => void formulaire.validerEtEnregistrer()}
        />
      )}
    </>
  );
}
