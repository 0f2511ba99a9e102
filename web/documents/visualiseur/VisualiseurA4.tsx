// The modal window in which every document is shown before it is printed, saved or
// shared. It keeps only its display state; the document and the operations behind
// its buttons belong to the screen that opened it.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { dateDuJour } from '../../foundation/dates/dates';
import { partagerFichier } from '../../foundation/hote/fichiers';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { BarriereErreur } from '../../interface/erreurs/BarriereErreur';
import { EVENEMENT_RETOUR_VISUALISEUR } from '../../interface/evenementsRetour';
import type { OptionsDocument, Orientation, ResultatDocument, TypeDocument } from '../modele/types';
import { FeuilleA4, type ModeOfficiel } from './FeuilleA4';
import { ajusterZoom, bornesPage, decouperPages, pageAffichee, tailleFeuilleNominale, zoomPas, type ModeZoom, type TailleFeuille } from './pagesVisualiseur';

type Action = () => unknown;

export interface ProprietesVisualiseurA4 extends Omit<OptionsDocument, 'entetes' | 'lignes' | 'signable' | 'dateDocument'> {
  dateDocument?: string;
  entetes?: string[];
  lignes?: string[][];
  signable?: boolean;
  typeDocument: TypeDocument;
  modeOfficielTalmor?: ModeOfficiel;
  genererPdfBase64?: () => Promise<ResultatDocument>;
  nomFichierPdf?: string;
  onChangerOrientation: (orientation: Orientation) => void;
  onImprimer: Action;
  onTelechargerPdf: Action;
  onOuvrirExterne?: Action;
  onPartager?: Action;
  onFermer: () => void;
  statutOperation?: string;
}

const nomOrientation = (o: Orientation) => (o === 'landscape' ? 'Paysage' : 'Portrait');

export function VisualiseurA4(props: ProprietesVisualiseurA4) {
  const orientation: Orientation = props.orientation === 'landscape' ? 'landscape' : 'portrait';
  const document: OptionsDocument = {
    ...props,
    orientation,
    entetes: props.entetes ?? [],
    lignes: props.lignes ?? [],
    densiteTableau: props.densiteTableau ?? 'normal',
    signable: props.signable ?? true,
    dateDocument: props.dateDocument || dateDuJour(),
  };
  const [zoom, setZoom] = useState(1);
  const [modeZoom, setModeZoom] = useState<ModeZoom>('width');
  const [pleinEcran, setPleinEcran] = useState(false);
  const [indexPage, setIndexPage] = useState(0);
  const [cadre, setCadre] = useState<TailleFeuille>(tailleFeuilleNominale('portrait'));
  const [statut, setStatut] = useState('');
  const [menuOuvert, setMenuOuvert] = useState(false);
  const scene = useRef<HTMLDivElement>(null);
  const feuille = useRef<HTMLDivElement>(null);
  const fenetre = useRef<HTMLDivElement>(null);
  const enCours = useRef(new Set<string>());
  const zoomActuel = useRef(zoom);
  zoomActuel.current = zoom;

  const unePage = (document.sections?.length ?? 0) > 0 || (document.pairesFiche?.length ?? 0) > 0 || !!props.modeOfficielTalmor;
  const decoupage = decouperPages(document.lignes.length, orientation, unePage);
  const page = pageAffichee(indexPage, decoupage.nombrePages);
  const [debut, fin] = bornesPage(page, decoupage, document.lignes.length);
  const lignesPage = document.lignes.slice(debut, fin);
  const nominale = tailleFeuilleNominale(orientation);

  // A new orientation or a new document starts again on its first page, fitted to the width.
  useEffect(() => {
    setIndexPage(0);
    setModeZoom('width');
  }, [orientation, document.titre]);

  const ajuster = useCallback(() => {
    const etage = scene.current;
    if (!etage) return;
    const style = getComputedStyle(etage);
    const interieur = {
      largeur: etage.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0),
      hauteur: etage.clientHeight - (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0),
    };
    const contenu = feuille.current?.scrollHeight ?? 0;
    const resultat = ajusterZoom(modeZoom, zoomActuel.current, interieur, orientation, contenu);
    // Setting equal values would redraw for nothing, and redraws re-run the fit.
    if (resultat.zoom !== zoomActuel.current) setZoom(resultat.zoom);
    setCadre((c) => (c.largeur === resultat.cadre.largeur && c.hauteur === resultat.cadre.hauteur ? c : resultat.cadre));
  }, [modeZoom, orientation]);

  // Fit on the next frame after every change that can move the sheet's size.
  useLayoutEffect(() => {
    const id = requestAnimationFrame(ajuster);
    return () => cancelAnimationFrame(id);
  }, [ajuster, zoom, pleinEcran, page, lignesPage.length, document.sections?.length, document.pairesFiche?.length]);

  useEffect(() => {
    let id = 0;
    const relancer = () => {
      cancelAnimationFrame(id);
      id = requestAnimationFrame(ajuster);
    };
    window.addEventListener('resize', relancer);
    const observateur = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(relancer);
    if (scene.current) observateur?.observe(scene.current);
    return () => {
      cancelAnimationFrame(id);
      window.removeEventListener('resize', relancer);
      observateur?.disconnect();
    };
  }, [ajuster]);

  const etat = useRef({ menuOuvert, onFermer: props.onFermer });
  etat.current = { menuOuvert, onFermer: props.onFermer };
  const reculer = useCallback(() => {
    if (etat.current.menuOuvert) setMenuOuvert(false);
    else etat.current.onFermer();
  }, []);

  // Back and Escape are heard from the first paint on (a layout effect runs before it):
  // a press as soon as the viewer shows closes it rather than reaching the screen behind.
  useLayoutEffect(() => {
    const surRetour = (evenement: Event) => {
      evenement.preventDefault();
      reculer();
    };
    window.addEventListener(EVENEMENT_RETOUR_VISUALISEUR, surRetour);
    return () => window.removeEventListener(EVENEMENT_RETOUR_VISUALISEUR, surRetour);
  }, [reculer]);

  useEffect(() => {
    fenetre.current?.focus();
  }, []);

  // Escape closes from anywhere in the window, the page behind included; taken while the
  // event goes down, so that no screen below also acts on it.
  useLayoutEffect(() => {
    const surTouche = (evenement: KeyboardEvent) => {
      if (evenement.key !== 'Escape') return;
      evenement.stopPropagation();
      evenement.preventDefault();
      reculer();
    };
    window.addEventListener('keydown', surTouche, true);
    return () => window.removeEventListener('keydown', surTouche, true);
  }, [reculer]);

  /** One press at a time: a press while the same action runs starts nothing. */
  const lancer = async (nom: string, travail: () => Promise<void>) => {
    setMenuOuvert(false);
    if (enCours.current.has(nom)) return;
    enCours.current.add(nom);
    try {
      await travail();
    } finally {
      enCours.current.delete(nom);
    }
  };

  const avecStatut = (texte: string, operation: Action) => async () => {
    setStatut(texte);
    try {
      await operation();
    } catch {
      // The caller reports its own failures through statutOperation.
    } finally {
      setStatut('');
    }
  };

  const imprimer = () => lancer('imprimer', avecStatut(`Préparation de l'impression A4 ${nomOrientation(orientation)}…`, props.onImprimer));
  const enregistrer = () => lancer('pdf', avecStatut(`Enregistrement du PDF A4 ${nomOrientation(orientation)}…`, props.onTelechargerPdf));
  const ouvrirExterne = () => {
    setMenuOuvert(false);
    if (props.onOuvrirExterne) void lancer('externe', async () => void (await props.onOuvrirExterne?.()));
  };
  const partager = () =>
    lancer('partager', async () => {
      if (props.onPartager) {
        try {
          await props.onPartager();
        } catch {
          setStatut('Partage PDF impossible.');
        }
        return;
      }
      if (!props.genererPdfBase64) return;
      try {
        setStatut('Préparation du partage PDF…');
        const pdf = await props.genererPdfBase64();
        if (pdf.ok && pdf.base64) {
          const nom = props.nomFichierPdf || `document-talmor-${orientation}.pdf`;
          const resultat = await partagerFichier(nom, 'application/pdf', pdf.base64, document.titre);
          setStatut(resultat.message ?? '');
        } else {
          setStatut('');
          await props.onTelechargerPdf();
        }
      } catch {
        setStatut('Partage PDF impossible.');
      }
    });

  const changerZoom = (sens: 1 | -1) => {
    setModeZoom('manual');
    setZoom((z) => zoomPas(z, sens));
  };

  const texteStatut = statut || props.statutOperation || '';
  const pleinEcranClasse = pleinEcran ? ' is-fs' : '';
  const primaire = (actif: boolean) => `talmor-btn talmor-btn-compact${actif ? ' primaire' : ''}`;
  const peutPartager = !!props.onPartager || !!props.genererPdfBase64;

  return (
    <div
      className={`talmor-modal-backdrop talmor-doc-viewer-bg${pleinEcranClasse}`}
      role="dialog"
      aria-modal="true"
      aria-label={`Visualiseur PDF A4 : ${document.titre}`}
      data-testid="visualiseur-a4-interne"
      data-pdf-source="a4-proportionnel"
    >
      <div className={`talmor-doc-viewer-box${pleinEcranClasse}`} ref={fenetre} tabIndex={-1}>
        <div className="talmor-doc-v-hdr talmor-no-print" data-testid="barre-doc-superieure">
          <div className="talmor-doc-v-hdr-left">
            <button type="button" className="talmor-btn talmor-doc-v-back" data-testid="doc-btn-retour" aria-label="Retour à l'écran précédent" onClick={props.onFermer}>
              {afficherIcone('chevron-gauche', 18)} Retour
            </button>
            <h2 className="talmor-doc-v-title" title={document.titre}>
              {document.titre}
            </h2>
          </div>
          <button type="button" className="talmor-btn talmor-doc-v-close" data-testid="fermer-apercu" aria-label="Fermer le visualiseur documentaire" onClick={props.onFermer}>
            {afficherIcone('fermer', 16)} Fermer
          </button>
        </div>
        <div className="talmor-doc-v-zoombar talmor-no-print" data-testid="barre-doc-zoom">
          <div className="talmor-doc-v-ori" role="radiogroup" aria-label="Orientation A4">
            {(['portrait', 'landscape'] as const).map((o) => (
              <button
                key={o}
                type="button"
                role="radio"
                aria-checked={orientation === o}
                className={primaire(orientation === o)}
                data-testid={`orientation-apercu-${o}`}
                onClick={() => props.onChangerOrientation(o)}
              >
                {nomOrientation(o)}
              </button>
            ))}
          </div>
          <div className="talmor-doc-v-grp">
            <button type="button" className={primaire(false)} data-testid="doc-zoom-moins" aria-label="Zoom arrière" onClick={() => changerZoom(-1)}>
              −
            </button>
            <span className="talmor-doc-v-pct" data-testid="doc-zoom-pct">
              {Math.round(zoom * 100)} %
            </span>
            <button type="button" className={primaire(false)} data-testid="doc-zoom-plus" aria-label="Zoom avant" onClick={() => changerZoom(1)}>
              +
            </button>
            <button type="button" className={primaire(modeZoom === 'width')} data-testid="doc-zoom-fit" title="Ajuster à la largeur" onClick={() => setModeZoom('width')}>
              Largeur
            </button>
            <button type="button" className={primaire(modeZoom === 'page')} data-testid="doc-zoom-page" title="Ajuster à la page entière" onClick={() => setModeZoom('page')}>
              Page
            </button>
            <button type="button" className={primaire(pleinEcran)} data-testid="doc-plein-ecran" aria-pressed={pleinEcran} onClick={() => setPleinEcran((p) => !p)}>
              {pleinEcran ? 'Réduire' : 'Plein écran'}
            </button>
          </div>
          <div className="talmor-doc-v-grp">
            <button type="button" className={primaire(false)} data-testid="doc-page-prec" disabled={page === 0} onClick={() => setIndexPage(page - 1)}>
              Préc.
            </button>
            <span className="talmor-doc-v-page" data-testid="doc-page-ind">
              Page {page + 1} sur {decoupage.nombrePages}
            </span>
            <button
              type="button"
              className={primaire(false)}
              data-testid="doc-page-suiv"
              disabled={page >= decoupage.nombrePages - 1}
              onClick={() => setIndexPage(page + 1)}
            >
              Suiv.
            </button>
          </div>
        </div>
        <div className="talmor-doc-v-stage" ref={scene}>
          <div className="talmor-doc-v-frame" style={{ width: cadre.largeur, height: cadre.hauteur }}>
            <div
              ref={feuille}
              className={`talmor-doc-a4-sheet ${orientation === 'landscape' ? 'paysage' : 'portrait'}`}
              data-testid="apercu-feuille-a4"
              data-orientation={orientation}
              style={{ width: nominale.largeur, minHeight: nominale.hauteur, transform: `scale(${zoom})`, transformOrigin: 'top left' }}
            >
              <BarriereErreur key={page} quoi="ce document" retour={{ libelle: "Fermer l'aperçu", action: props.onFermer }}>
                <FeuilleA4
                  document={document}
                  orientation={orientation}
                  date={document.dateDocument}
                  modeOfficiel={props.modeOfficielTalmor}
                  page={page}
                  nombrePages={decoupage.nombrePages}
                  premiereLigne={debut}
                  lignes={lignesPage}
                />
              </BarriereErreur>
            </div>
          </div>
        </div>
        <div className="talmor-doc-v-ftr talmor-no-print" data-testid="barre-doc-inferieure">
          {texteStatut && (
            <div className="talmor-doc-v-status" role="status" aria-live="polite">
              {texteStatut}
            </div>
          )}
          <div className="talmor-doc-v-actions">
            <button type="button" className="talmor-btn" data-testid="apercu-imprimer" onClick={imprimer}>
              {afficherIcone('imprimer', 15)} Imprimer
            </button>
            <button type="button" className="talmor-btn primaire" data-testid="apercu-telecharger-pdf" onClick={enregistrer}>
              {afficherIcone('exporter', 15)} Enregistrer PDF
            </button>
            {peutPartager && (
              <button type="button" className="talmor-btn" data-testid="apercu-partager" onClick={partager}>
                {afficherIcone('partage', 15)} Partager
              </button>
            )}
            {props.onOuvrirExterne && (
              <div style={{ position: 'relative' }}>
                <button
                  type="button"
                  className="talmor-btn talmor-btn-compact"
                  style={{ width: 38 }}
                  data-testid="doc-menu-plus-actions"
                  aria-label="Autres options PDF"
                  aria-expanded={menuOuvert}
                  aria-haspopup="menu"
                  onClick={() => setMenuOuvert((m) => !m)}
                >
                  ⋯
                </button>
                {menuOuvert && (
                  <div
                    role="menu"
                    style={{
                      position: 'absolute',
                      bottom: '100%',
                      right: 0,
                      minWidth: 210,
                      marginBottom: 4,
                      padding: 4,
                      background: 'var(--talmor-surface)',
                      border: '1px solid var(--talmor-border)',
                      borderRadius: 10,
                      boxShadow: '0 12px 32px rgba(17, 19, 24, 0.22)',
                    }}
                  >
                    <button type="button" role="menuitem" className="talmor-menu-item" data-testid="apercu-ouvrir-externe" onClick={ouvrirExterne}>
                      {afficherIcone('exporter', 15)} Ouvrir dans lecteur externe
                    </button>
                  </div>
                )}
              </div>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
