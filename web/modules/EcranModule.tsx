// The one screen of every business module, driven by the module's descriptor: its list,
// and the form and record sheet views it shows.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { compterPersonnalisations, libelleEnregistrement, SelecteurOrientation } from '../documents';
import type { FicheModule } from '../foundation/modules/types';
import { permissionsDuRole } from '../foundation/roles/droits';
import type { FicheDonnee } from '../foundation/store/fiches';
import { EVENEMENT_RETOUR_MODULE } from '../interface/evenementsRetour';
import { afficherIcone } from '../interface/icones/afficherIcone';
import { BanniereInfo } from './BanniereInfo';
import { BarreContexte } from './BarreContexte';
import { OutilsCsv } from './csv/OutilsCsv';
import { useCsvModule } from './csv/useCsvModule';
import { ApercuModule } from './documents/ApercuModule';
import { BarreAlignement } from './documents/BarreAlignement';
import { useDocumentsModule } from './documents/useDocumentsModule';
import { useEditeurAlignement } from './documents/useEditeurAlignement';
import { partagerFicheWhatsApp } from './fiche/partagerFicheWhatsApp';
import { demandeSuppressionFiche, demandeSuppressionSelection } from './ecritures/demandesSuppression';
import { messageSuppressionInterdite } from './ecritures/messages';
import { appliquerEnregistrement, appliquerEnregistrements, type RouteEcriture } from './ecritures/ecritures';
import { ModaleSuppression } from './ecritures/ModaleSuppression';
import { useLigneEnAttente } from './ecritures/useLigneEnAttente';
import { useSuppression } from './ecritures/useSuppression';
import { EnTeteListe } from './liste/EnTeteListe';
import { calculerIndicateurs } from './liste/indicateurs';
import { texteLigneCompte } from './liste/ligneCompte';
import { TOUS_STATUTS } from './liste/recherche';
import { basculerSelection, basculerToutSelectionner, garderSelectionExistante, retirerDeSelection } from './liste/selection';
import { basculerTri } from './liste/tri';
import { useLargeurTelephone } from './liste/useLargeurTelephone';
import { useListeModule } from './liste/useListeModule';
import { VueListe } from './liste/VueListe';
import { coucheAFermer } from './retourModule';
import type { ProprietesEcranModule, VueModule } from './types';
import { FicheEnregistrement } from './fiche/FicheEnregistrement';
import { FormulaireModule } from './formulaire/FormulaireModule';

export const messagesOuverture = {
  creationInterdite: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modificationInterdite: 'Rôle Lecteur : la modification n\'est pas autorisée.',
} as const;

/** A new module or mode starts the screen afresh: keying it gives every state its opening value. */
export function EcranModule(props: ProprietesEcranModule) {
  return <EcranModuleOuvert key={`${props.config.id}|${props.modeFormation ? 'formation' : 'operationnel'}`} {...props} />;
}

function titreVue(vue: VueModule, edition: boolean, objetCentral: string, nom: string, separateur: string): string {
  if (vue === 'formulaire') return `${edition ? 'Modifier' : 'Nouveau'}${separateur}${objetCentral}`;
  if (vue === 'fiche') return `Fiche${separateur}${objetCentral}`;
  return nom;
}

function EcranModuleOuvert(props: ProprietesEcranModule) {
  const { config, utilisateur, devise, structure, modeFormation, onMutationExterne, onConflitSync, onDonneesModifiees, onDirtyChange, onVueChange } =
    props;
  // An account without a role (an older store, a session's account) reads only: no right is granted on a guess.
  const role = props.role;
  const droits = permissionsDuRole(role);
  const liste = useListeModule(props);
  const { fiches, visibles, chargerEnregistrements, suitLaBase, memoriser, scrollRetour } = liste;
  const telephone = useLargeurTelephone();
  const [selection, setSelection] = useState<string[]>([]);
  const [vue, setVue] = useState<VueModule>('liste');
  const [ficheOuverte, setFicheOuverte] = useState<FicheModule>();
  // The form's record (none when creating) and a counter that gives each opening a fresh form.
  const [ficheEditee, setFicheEditee] = useState<FicheModule>();
  const [ouvertureFormulaire, setOuvertureFormulaire] = useState(0);
  const [modifie, setModifie] = useState(false);
  const [questionSortie, setQuestionSortie] = useState(false);
  const [message, setMessage] = useState('');
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const [feuilleActionsId, setFeuilleActionsId] = useState<string>();
  const alignement = useEditeurAlignement(config);
  const { preferences } = alignement;
  const ctxDocument = { config, structure, devise, preferences };
  const documents = useDocumentsModule(ctxDocument, setMessage);
  const partagerFiche = (fiche: FicheModule) => partagerFicheWhatsApp(config, structure, devise, fiche, setMessage);

  const route: RouteEcriture = useMemo(
    () => ({ utilisateur, modeFormation, onMutationExterne, onConflitSync }),
    [utilisateur, modeFormation, onMutationExterne, onConflitSync],
  );

  useEffect(() => {
    void chargerEnregistrements();
  }, [chargerEnregistrements]);

  // A reload drops selected ids whose record is gone and shows the open sheet's new version.
  useEffect(() => {
    setSelection((avant) => garderSelectionExistante(avant, fiches));
    setFicheOuverte((avant) => (avant ? fiches.find((fiche) => fiche.id === avant.id) ?? avant : avant));
  }, [fiches]);

  const retourListe = useCallback(
    (force: boolean) => {
      if (!force && vue === 'formulaire' && modifie) {
        setQuestionSortie(true);
        return;
      }
      setModifie(false);
      setQuestionSortie(false);
      setVue('liste');
      setFicheEditee(undefined);
      requestAnimationFrame(() => window.scrollTo({ top: scrollRetour.current, behavior: 'instant' }));
    },
    [vue, modifie, scrollRetour],
  );

  const quitterListe = () => {
    memoriser(window.scrollY);
    setOutilsOuverts(false);
    setFeuilleActionsId(undefined);
  };

  const ouvrirFiche = (fiche: FicheModule) => {
    quitterListe();
    setFicheOuverte(fiche);
    setVue('fiche');
  };

  const ouvrirFormulaire = (fiche: FicheModule | undefined) => {
    if (!droits.peutEcrire) {
      setMessage(fiche ? messagesOuverture.modificationInterdite : messagesOuverture.creationInterdite);
      return;
    }
    quitterListe();
    setFicheEditee(fiche);
    setOuvertureFormulaire((n) => n + 1);
    setModifie(false);
    setQuestionSortie(false);
    setVue('formulaire');
  };

  const apresEcriture = async () => {
    if (!suitLaBase) await chargerEnregistrements();
    onDonneesModifiees?.();
  };

  const suppression = useSuppression({
    route,
    table: config.table,
    peutSupprimer: droits.peutSupprimer,
    afficherMessage: setMessage,
    apresSuppression: async (ids) => {
      setSelection((avant) => retirerDeSelection(avant, ids));
      alignement.oublierFiches(ids);
      if (ficheOuverte && ids.includes(ficheOuverte.id)) {
        setFicheOuverte(undefined);
        retourListe(true);
      }
      await apresEcriture();
    },
  });

  const demanderSuppression = (demande: () => Parameters<typeof suppression.demander>[0]) => {
    if (!droits.peutSupprimer) setMessage(messageSuppressionInterdite);
    else suppression.demander(demande());
  };

  const ligneEnAttente = useLigneEnAttente(props.ecrituresEnAttente, setMessage);
  const { noter } = ligneEnAttente;
  const appliquer = useCallback(
    async (table: string, record: FicheDonnee, baseVersion?: number, operationBase?: string) => {
      const resultat = await appliquerEnregistrement(route, table, record, baseVersion, operationBase);
      noter(resultat, record);
      return resultat;
    },
    [route, noter],
  );

  const csv = useCsvModule({
    config,
    enregistrer: (table, records, onProgression) => appliquerEnregistrements(route, table, records, onProgression),
    afficherMessage: setMessage,
    apresImport: apresEcriture,
  });

  const basculerAlignement = () => {
    setOutilsOuverts(false);
    alignement.basculer(visibles);
  };

  // The list, selection and blank-form previews close the drawer; a record's does not need to.
  const ouvrirApercuListe = (titre: string, cibles: readonly FicheModule[], type: 'liste' | 'vierge') => {
    setOutilsOuverts(false);
    documents.ouvrirApercu(titre, cibles, type);
  };
  const titreListe = `État — ${config.nom}`;
  const selectionnees = visibles.filter((fiche) => selection.includes(fiche.id));
  const titreSelection = `${config.nom} — Sélection (${selection.length})`;

  // Back closes one layer, innermost first; with nothing open the shell navigates.
  const gererRetour = useRef<(evenement: Event) => void>(() => undefined);
  gererRetour.current = (evenement) => {
    const couche = coucheAFermer({
      feuilleActions: feuilleActionsId !== undefined,
      questionSortie,
      outils: outilsOuverts,
      suppression: suppression.enAttente !== undefined,
      apercu: documents.apercu !== undefined,
      vue,
    });
    if (!couche) return;
    evenement.preventDefault();
    if (couche === 'feuilleActions') setFeuilleActionsId(undefined);
    else if (couche === 'questionSortie') setQuestionSortie(false);
    else if (couche === 'outils') setOutilsOuverts(false);
    else if (couche === 'suppression') suppression.annuler();
    else if (couche === 'apercu') documents.fermerApercu();
    else retourListe(false);
  };
  useEffect(() => {
    const ecouter = (evenement: Event) => gererRetour.current(evenement);
    window.addEventListener(EVENEMENT_RETOUR_MODULE, ecouter);
    return () => window.removeEventListener(EVENEMENT_RETOUR_MODULE, ecouter);
  }, []);

  useEffect(() => {
    onDirtyChange?.(vue === 'formulaire' && modifie);
  }, [vue, modifie, onDirtyChange]);

  const edition = ficheEditee !== undefined;
  useEffect(() => {
    onVueChange?.(vue, titreVue(vue, edition, config.objetCentral, config.nom, ' — '));
  }, [vue, edition, ficheEditee?.id, config.objetCentral, config.nom, onVueChange]);

  const indicateurs = useMemo(() => calculerIndicateurs(config, visibles, devise), [config, visibles, devise]);
  const personnalisations = compterPersonnalisations(preferences);

  return (
    <section className="talmor-module" data-module-id={config.id}>
      {vue === 'liste' ? (
        <EnTeteListe
          titre={config.nom}
          ligneCompte={texteLigneCompte(visibles, droits.peutEcrire)}
          outilsOuverts={outilsOuverts}
          basculerOutils={() => setOutilsOuverts(!outilsOuverts)}
          actions={
            <button
              type="button"
              className="talmor-btn talmor-phone-only talmor-btn-compact"
              title="PDF / Imprimer la liste"
              disabled={visibles.length === 0}
              onClick={() => ouvrirApercuListe(titreListe, visibles, 'liste')}
            >
              {afficherIcone('imprimer')}
              {' PDF'}
            </button>
          }
        >
          <OutilsCsv
            peutEcrire={droits.peutEcrire}
            aDesVisibles={visibles.length > 0}
            importEnCours={csv.importEnCours}
            onImporter={(evenement) => {
              setOutilsOuverts(false);
              void csv.importerCsvModule(evenement);
            }}
            onExporter={() => {
              setOutilsOuverts(false);
              void csv.exporterCsvModule(visibles);
            }}
          />
          <SelecteurOrientation
            valeur={documents.orientations.liste}
            typeDocument="liste"
            compact
            onChange={(o) => documents.changerOrientation('liste', o)}
          />
          <button
            type="button"
            className={`talmor-btn${alignement.mode ? ' primaire' : ''}`}
            title="Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau"
            onClick={basculerAlignement}
          >
            {`Alignement${personnalisations > 0 ? ` (${personnalisations})` : ''}`}
          </button>
          <button
            type="button"
            className="talmor-btn primaire"
            disabled={visibles.length === 0}
            onClick={() => ouvrirApercuListe(titreListe, visibles, 'liste')}
          >
            {afficherIcone('apercu')}
            {' PDF / Imprimer la liste'}
          </button>
          <button type="button" className="talmor-btn" onClick={() => ouvrirApercuListe(`Fiche de saisie vierge — ${config.nom}`, [], 'vierge')}>
            {afficherIcone('document')}
            {' Fiche vierge papier'}
          </button>
        </EnTeteListe>
      ) : (
        <BarreContexte
          titre={titreVue(vue, edition, config.objetCentral, config.nom, ' · ')}
          infobulle={config.objetCentral}
          fin={vue === 'formulaire' ? 'Annuler' : 'Fermer'}
          retour={() => retourListe(false)}
        />
      )}
      <BanniereInfo message={message} fermer={() => setMessage('')} />
      {vue === 'liste' && (
        <VueListe
          config={config}
          devise={devise}
          peutEcrire={droits.peutEcrire}
          peutSupprimer={droits.peutSupprimer}
          chargement={liste.chargement}
          aDesFiches={fiches.length > 0}
          visibles={visibles}
          indicateurs={indicateurs}
          recherche={liste.recherche}
          onRecherche={liste.setRecherche}
          filtreStatut={liste.filtreStatut}
          onFiltreStatut={liste.setFiltreStatut}
          onEffacerFiltres={() => {
            liste.setRecherche('');
            liste.setFiltreStatut(TOUS_STATUTS);
          }}
          tri={liste.tri}
          onTrier={(cle) => liste.setTri((avant) => basculerTri(avant, cle))}
          selection={selection}
          onBasculerSelection={(id) => setSelection((avant) => basculerSelection(avant, id))}
          onToutSelectionner={() => setSelection((avant) => basculerToutSelectionner(avant, visibles))}
          onSupprimerSelection={() => demanderSuppression(() => demandeSuppressionSelection(selection, visibles))}
          onAjouter={() => ouvrirFormulaire(undefined)}
          onOuvrir={ouvrirFiche}
          onModifier={ouvrirFormulaire}
          onSupprimerFiche={(fiche) => demanderSuppression(() => ({ ids: [fiche.id], libelle: libelleEnregistrement(fiche) }))}
          telephone={telephone}
          feuilleActionsId={feuilleActionsId}
          setFeuilleActionsId={setFeuilleActionsId}
          modeAlignement={alignement.mode}
          preferences={preferences}
          cible={alignement.cible}
          onCibler={alignement.choisirCible}
          onApercuSelection={() => ouvrirApercuListe(titreSelection, selectionnees, 'liste')}
          onImprimerSelection={() => void documents.imprimerDocumentModule(selectionnees, titreSelection, 'liste')}
          onApercuFiche={(fiche) => documents.ouvrirApercu(config.objetCentral, [fiche], 'fiche')}
          onImprimerFiche={(fiche) => void documents.imprimerDocumentModule([fiche], config.objetCentral, 'fiche')}
          barreAlignement={
            alignement.mode && (
              <BarreAlignement
                config={config}
                preferences={preferences}
                cible={alignement.cible}
                portee={alignement.portee}
                onPortee={alignement.setPortee}
                onChoix={alignement.appliquer}
                onReinitialiser={alignement.reinitialiser}
              />
            )
          }
        />
      )}
      {vue === 'formulaire' && (
        <FormulaireModule
          key={ouvertureFormulaire}
          config={config}
          devise={devise}
          role={role}
          modeFormation={modeFormation}
          fiche={ficheEditee}
          appliquerEnregistrement={appliquer}
          onEntrainerFormulaire={props.onEntrainerFormulaire}
          onModifie={setModifie}
          afficherMessage={ligneEnAttente.afficher}
          onEnregistre={() => {
            retourListe(true);
            void apresEcriture();
          }}
          onConflit={() => retourListe(true)}
          retourListe={retourListe}
          questionSortieOuverte={questionSortie}
          fermerQuestionSortie={() => setQuestionSortie(false)}
        />
      )}
      {vue === 'fiche' && ficheOuverte && (
        <FicheEnregistrement
          config={config}
          devise={devise}
          structure={structure}
          role={role}
          fiche={ficheOuverte}
          onModifier={ouvrirFormulaire}
          onSupprimer={(fiche) => demanderSuppression(() => demandeSuppressionFiche(fiche, config.objetCentral))}
          afficherMessage={setMessage}
          retourListe={retourListe}
          orientationFiche={documents.orientations.fiche}
          onChangerOrientationFiche={(o) => documents.changerOrientation('fiche', o)}
          onImprimer={(fiche) => void documents.imprimerDocumentModule([fiche], config.objetCentral, 'fiche')}
          onApercu={(fiche) => documents.ouvrirApercu(config.objetCentral, [fiche], 'fiche')}
        />
      )}
      <ApercuModule ctx={ctxDocument} documents={documents} partagerFicheWhatsApp={partagerFiche} />
      {suppression.enAttente && (
        <ModaleSuppression
          libelle={suppression.enAttente.libelle}
          erreur={suppression.erreur}
          enCours={suppression.enCours}
          annuler={suppression.annuler}
          confirmer={() => void suppression.confirmer()}
        />
      )}
    </section>
  );
}
