// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dateDuJour } from '../../foundation/dates/dates';
import type { Structure } from '../../foundation/store/types';
import { EVENEMENT_RETOUR_VISUALISEUR } from '../../interface/evenementsRetour';
import { documentTest, IMAGES_TEST, structureTest } from '../essais/documentsEssai';
import { VisualiseurA4, type ProprietesVisualiseurA4 } from './VisualiseurA4';

vi.mock('../../foundation/hote/fichiers', () => ({
  partagerFichier: vi.fn(async (nom: string) => ({ ok: true, chemin: nom, message: `Fichier prêt à partager : ${nom}` })),
}));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const lignes = (n: number) => Array.from({ length: n }, (_, i) => [`L${i + 1}`, `${i}`]);

function ouvrir(autres: Partial<ProprietesVisualiseurA4> = {}) {
  const props: ProprietesVisualiseurA4 = {
    ...documentTest({ titre: 'État — Parcelles', entetes: ['Nom', 'Surface'], lignes: lignes(40), ligneTotaux: ['TOTAL (40)', '780'], signable: true }),
    typeDocument: 'liste',
    orientation: 'portrait',
    onChangerOrientation: vi.fn(),
    onImprimer: vi.fn(),
    onTelechargerPdf: vi.fn(),
    onFermer: vi.fn(),
    ...autres,
  };
  const rendu = render(<VisualiseurA4 {...props} />);
  return { props, rendu };
}

const corps = () => within(screen.getByTestId('apercu-feuille-a4'));
const suivante = () => fireEvent.click(screen.getByTestId('doc-page-suiv'));

describe('pages', () => {
  it('40 lignes en portrait : 18, 18 puis 4 ; totaux et signature en dernière page seulement', () => {
    ouvrir();
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 1 sur 3');
    expect((screen.getByTestId('doc-page-prec') as HTMLButtonElement).disabled).toBe(true);
    expect(corps().getAllByRole('row')).toHaveLength(19);
    expect(corps().queryByText('TOTAL (40)')).toBeNull();
    expect(corps().queryByText('Signature et cachet')).toBeNull();
    suivante();
    expect(corps().getByText('L19')).toBeTruthy();
    suivante();
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 3 sur 3');
    expect(corps().getAllByRole('row')).toHaveLength(1 + 4 + 1);
    expect(corps().getByText('TOTAL (40)')).toBeTruthy();
    expect(corps().getByText('Signature et cachet')).toBeTruthy();
    expect(corps().getByText('A4 Portrait · Page 3 sur 3')).toBeTruthy();
    expect((screen.getByTestId('doc-page-suiv') as HTMLButtonElement).disabled).toBe(true);
  });

  it('en paysage, la même liste a 4 pages ; un changement d’orientation revient à la page 1', () => {
    const { props, rendu } = ouvrir();
    suivante();
    rendu.rerender(<VisualiseurA4 {...props} orientation="landscape" />);
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 1 sur 4');
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    expect(screen.getByTestId('orientation-apercu-landscape').className).toContain('primaire');
  });

  it('18 lignes : une page, « Préc. » et « Suiv. » désactivés', () => {
    ouvrir({ lignes: lignes(18) });
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 1 sur 1');
    expect((screen.getByTestId('doc-page-suiv') as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ['des paires', { pairesFiche: [{ libelle: 'Nom', valeur: 'A' }] }],
    ['des sections', { sections: [{ titre: 'Aide', paragraphes: ['Texte'] }] }],
  ])('avec %s, le document tient en une page', (_, autres) => {
    ouvrir({ ...autres, lignes: lignes(60) });
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 1 sur 1');
  });

  it('l’alignement de la 20e ligne s’applique à la 2e ligne de la page 2', () => {
    const alignementsCellules = lignes(40).map((_, i) => (i === 19 ? [{ h: 'right' as const, v: 'bottom' as const, pad: 'confort' as const }, {}] : [{}, {}]));
    ouvrir({ alignementsCellules });
    suivante();
    const cellule = corps().getByText('L20');
    expect(cellule.style.textAlign).toBe('right');
    expect(cellule.style.verticalAlign).toBe('bottom');
    expect(corps().getByText('L19').style.textAlign).toBe('left');
  });
});

describe('feuille', () => {
  it('sans sous-titre, 5 colonnes en portrait : la ligne de format ; date du jour quand la date est vide', () => {
    ouvrir({ entetes: ['A', 'B', 'C', 'D', 'E'], lignes: [], dateDocument: '' });
    expect(corps().getByText('Format Portrait (A4 vertical) (210 × 297 mm) · 5 colonnes')).toBeTruthy();
    const entete = screen.getByTestId('doc-a4-header-3col');
    expect(entete.textContent).toContain(`Date : ${dateDuJour()}`);
    expect(corps().getByText(`Fait à Brazzaville, le ${dateDuJour()}`)).toBeTruthy();
  });

  it('fiche : paires, somme en lettres et référence', () => {
    ouvrir({
      entetes: [],
      lignes: [],
      reference: 'V-001',
      pairesFiche: [
        { libelle: 'Montant', valeur: '600 000 FCFA', estMontant: true },
        { libelle: 'Observations', valeur: 'x', pleineLargeur: true },
      ],
      mentionSommeEnLettres: 'six cent mille francs CFA',
    });
    expect(screen.getByTestId('doc-a4-fiche-structuree').children).toHaveLength(2);
    expect(screen.getByTestId('doc-a4-somme-lettres').textContent).toBe(
      'Arrêté le présent document à la somme de : six cent mille francs CFA.',
    );
    expect(screen.getByTestId('doc-a4-header-3col').textContent).toContain('Réf. : V-001');
  });
});

describe('images des paramètres', () => {
  it.each(['png', 'jpeg', 'webp'] as const)('un logo, une signature et un cachet %s sont dessinés', (type) => {
    const image = IMAGES_TEST[type];
    const structure = structureTest({
      afficherLogo: true,
      logoDataUrl: image,
      apposerSignature: true,
      signatureDataUrl: image,
      apposerCachet: true,
      cachetDataUrl: image,
    });
    ouvrir({ structure, lignes: lignes(3) });
    for (const nom of ['Logo entreprise', 'Signature', 'Cachet']) expect(corps().getByAltText(nom).getAttribute('src')).toBe(image);
    expect(corps().getByText('Signature importée')).toBeTruthy();
  });
});

describe('zoom, plein écran et fermeture', () => {
  it('« + » et « − » passent en manuel ; « Largeur » redevient le mode actif', async () => {
    ouvrir();
    fireEvent.click(screen.getByTestId('doc-zoom-plus'));
    expect(screen.getByTestId('doc-zoom-fit').className).not.toContain('primaire');
    const pct = Number.parseInt(screen.getByTestId('doc-zoom-pct').textContent ?? '', 10);
    fireEvent.click(screen.getByRole('button', { name: 'Zoom arrière' }));
    expect(Number.parseInt(screen.getByTestId('doc-zoom-pct').textContent ?? '', 10)).toBe(pct - 12);
    fireEvent.click(screen.getByTestId('doc-zoom-page'));
    expect(screen.getByTestId('doc-zoom-page').className).toContain('primaire');
    fireEvent.click(screen.getByTestId('doc-plein-ecran'));
    expect(screen.getByTestId('doc-plein-ecran').textContent).toBe('Réduire');
    expect(screen.getByTestId('visualiseur-a4-interne').className).toContain('is-fs');
  });

  it('Échap ferme d’abord le menu « ⋯ », puis le visualiseur ; le retour du shell de même', () => {
    const { props } = ouvrir({ onOuvrirExterne: vi.fn() });
    fireEvent.click(screen.getByRole('button', { name: 'Autres options PDF' }));
    expect(screen.getByTestId('doc-menu-plus-actions').getAttribute('aria-expanded')).toBe('true');
    fireEvent.keyDown(screen.getByTestId('apercu-feuille-a4'), { key: 'Escape' });
    expect(screen.queryByTestId('apercu-ouvrir-externe')).toBeNull();
    expect(props.onFermer).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('doc-menu-plus-actions'));
    const retour = new Event(EVENEMENT_RETOUR_VISUALISEUR, { cancelable: true });
    act(() => void window.dispatchEvent(retour));
    expect(retour.defaultPrevented).toBe(true);
    expect(props.onFermer).not.toHaveBeenCalled();
    fireEvent.keyDown(screen.getByTestId('apercu-feuille-a4'), { key: 'Escape' });
    expect(props.onFermer).toHaveBeenCalledTimes(1);
    act(() => void window.dispatchEvent(new Event(EVENEMENT_RETOUR_VISUALISEUR, { cancelable: true })));
    expect(props.onFermer).toHaveBeenCalledTimes(2);
  });

  it('Échap ferme aussi quand le focus est sur la page derrière, sans aller plus loin', () => {
    const derriere = document.body.appendChild(document.createElement('button'));
    const ecranDessous = vi.fn();
    derriere.addEventListener('keydown', ecranDessous);
    try {
      const { props } = ouvrir();
      derriere.focus();
      expect(document.activeElement).toBe(derriere);
      fireEvent.keyDown(derriere, { key: 'Escape' });
      expect(props.onFermer).toHaveBeenCalledTimes(1);
      expect(ecranDessous).not.toHaveBeenCalled();
      fireEvent.keyDown(derriere, { key: 'Enter' });
      expect(ecranDessous).toHaveBeenCalledTimes(1);
      cleanup();
      fireEvent.keyDown(derriere, { key: 'Escape' });
      expect(props.onFermer).toHaveBeenCalledTimes(1);
    } finally {
      derriere.remove();
    }
  });

  it('« Retour » et « Fermer » appellent onFermer', () => {
    const { props } = ouvrir();
    fireEvent.click(screen.getByRole('button', { name: "Retour à l'écran précédent" }));
    fireEvent.click(screen.getByRole('button', { name: 'Fermer le visualiseur documentaire' }));
    expect(props.onFermer).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('dialog', { name: 'Visualiseur PDF A4 : État — Parcelles' })).toBeTruthy();
  });
});

describe('actions', () => {
  it('sans partage ni lecteur externe : ni « Partager » ni « ⋯ »', () => {
    ouvrir();
    expect(screen.queryByTestId('apercu-partager')).toBeNull();
    expect(screen.queryByTestId('doc-menu-plus-actions')).toBeNull();
  });

  it('impression : statut pendant le travail, une seule impression pour deux appuis, statut de l’appelant ensuite', async () => {
    let finir = () => {};
    const onImprimer = vi.fn(() => new Promise<void>((r) => (finir = r)));
    const { props, rendu } = ouvrir({ onImprimer, statutOperation: '' });
    fireEvent.click(screen.getByTestId('apercu-imprimer'));
    fireEvent.click(screen.getByTestId('apercu-imprimer'));
    expect(screen.getByRole('status').textContent).toBe("Préparation de l'impression A4 Portrait…");
    await act(async () => finir());
    expect(onImprimer).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('status')).toBeNull();
    rendu.rerender(<VisualiseurA4 {...props} onImprimer={onImprimer} statutOperation="Impression prête (Portrait (A4 vertical))." />);
    expect(screen.getByRole('status').textContent).toBe('Impression prête (Portrait (A4 vertical)).');
  });

  it('enregistrement en paysage : le statut nomme l’orientation', async () => {
    let finir = () => {};
    ouvrir({ orientation: 'landscape', onTelechargerPdf: () => new Promise<void>((r) => (finir = r)) });
    fireEvent.click(screen.getByTestId('apercu-telecharger-pdf'));
    expect(screen.getByRole('status').textContent).toBe('Enregistrement du PDF A4 Paysage…');
    await act(async () => finir());
  });

  it('partage du fichier PDF : nom proposé et message rendu', async () => {
    const genererPdfBase64 = vi.fn(async () => ({ ok: true, base64: 'JVBERi0=' }));
    ouvrir({ genererPdfBase64 });
    await act(async () => void fireEvent.click(screen.getByTestId('apercu-partager')));
    expect(screen.getByRole('status').textContent).toBe('Fichier prêt à partager : document-talmor-portrait.pdf');
  });

  it.each([
    ['le PDF ne revient pas : enregistrement de l’appelant', async () => ({ ok: false }), '', 1],
    ['une erreur : message d’échec', async () => Promise.reject(new Error('x')), 'Partage PDF impossible.', 0],
  ])('partage, %s', async (_, genererPdfBase64, statut, enregistrements) => {
    const onTelechargerPdf = vi.fn();
    ouvrir({ genererPdfBase64, onTelechargerPdf });
    await act(async () => void fireEvent.click(screen.getByTestId('apercu-partager')));
    expect(screen.queryByRole('status')?.textContent ?? '').toBe(statut);
    expect(onTelechargerPdf).toHaveBeenCalledTimes(enregistrements);
  });

  it('le partage propre à l’appelant passe avant le PDF ; « Ouvrir dans lecteur externe » ferme le menu', async () => {
    const onPartager = vi.fn();
    const genererPdfBase64 = vi.fn();
    const onOuvrirExterne = vi.fn();
    ouvrir({ onPartager, genererPdfBase64, onOuvrirExterne });
    await act(async () => void fireEvent.click(screen.getByTestId('apercu-partager')));
    expect(onPartager).toHaveBeenCalledTimes(1);
    expect(genererPdfBase64).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('doc-menu-plus-actions'));
    await act(async () => void fireEvent.click(screen.getByTestId('apercu-ouvrir-externe')));
    expect(onOuvrirExterne).toHaveBeenCalledTimes(1);
    expect(screen.queryByTestId('apercu-ouvrir-externe')).toBeNull();
  });
});

describe('identité inattendue', () => {
  it('une identité dont les niveaux ne sont pas une liste : le visualiseur s’ouvre, ses commandes restent, la feuille le dit', () => {
    // React reports every caught fault on the console; the test looks at the page instead.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const onFermer = vi.fn();
    const structure = { ...structureTest(), niveaux: 'Direction' } as unknown as Structure;
    render(
      <VisualiseurA4
        {...documentTest({ titre: 'État — Parcelles', structure })}
        typeDocument="liste"
        orientation="portrait"
        onChangerOrientation={vi.fn()}
        onImprimer={vi.fn()}
        onTelechargerPdf={vi.fn()}
        onFermer={onFermer}
      />,
    );
    const feuille = within(screen.getByTestId('apercu-feuille-a4'));
    expect(feuille.getByRole('alert').textContent).toContain("Impossible d'afficher ce document.");
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 1 sur 1');
    expect(screen.getByTestId('apercu-telecharger-pdf')).toBeTruthy();
    fireEvent.click(feuille.getByRole('button', { name: "Fermer l'aperçu" }));
    expect(onFermer).toHaveBeenCalledTimes(1);
  });
});
