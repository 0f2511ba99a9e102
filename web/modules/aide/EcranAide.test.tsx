// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as documents from '../../documents';
import { structureTest } from '../../documents/essais/documentsEssai';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import type { DescripteurModule } from '../../foundation/modules/types';
import { EcranAide, type ProprietesEcranAide } from './EcranAide';

vi.mock('../../documents', async (original) => ({
  ...(await original<typeof import('../../documents')>()),
  exporterPdf: vi.fn(),
  imprimerOptionsDocument: vi.fn(),
}));

const exporterPdf = vi.mocked(documents.exporterPdf);
const imprimer = vi.mocked(documents.imprimerOptionsDocument);

function ouvrir(autres: Partial<ProprietesEcranAide> = {}) {
  const props: ProprietesEcranAide = {
    modules: modulesMetier,
    structure: structureTest({ nomOrganisme: 'Ferme Kaya' }),
    onOuvrirModule: vi.fn(),
    onOuvrirFormation: vi.fn(),
    ...autres,
  };
  render(<EcranAide {...props} />);
  return props;
}

const onglet = (cle: string) => screen.getByTestId(`onglet-aide-${cle}`);
const contenu = () => within(screen.getByRole('tabpanel'));
const statut = () => screen.queryByRole('status')?.textContent ?? '';

beforeEach(() => {
  exporterPdf.mockReset();
  imprimer.mockReset();
});
afterEach(cleanup);

describe('the header and the tabs', () => {
  it('opens on "Prise en main" with its three numbered cards; one tab per module, short name and icon', () => {
    ouvrir();
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Aide interactive hors ligne — TALMOR Terres Vives Pro');
    expect(screen.getByText(/Assistance WhatsApp/).textContent).toBe('Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : +242 06 000 00 00');
    expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual(['Prise en main', 'Parcelles', 'Travaux', 'Intrants', 'Récoltes', 'Ventes']);
    expect(onglet('demarrage').className).toContain('primaire');
    expect(onglet('module1').querySelector('img')?.getAttribute('src')).toBe(`./icones/${moduleParcelles.icone}.svg`);
    expect(contenu().getAllByRole('heading', { level: 3 }).map((h) => h.textContent)).toEqual([
      '1. Travail 100 % hors ligne et données locales',
      '2. Mises à jour ponctuelles et journal des nouveautés',
      '3. Sauvegardes chiffrées et sécurité',
    ]);
    expect(contenu().getByText('Mises à jour & Nouveautés').tagName).toBe('STRONG');
    expect(contenu().getByText('Vérifier les mises à jour').tagName).toBe('STRONG');
  });

  it('a module without short name shows its full name on its tab', () => {
    ouvrir({ modules: [{ ...moduleParcelles, nomCourt: undefined }] });
    expect(onglet('module1').textContent).toBe(moduleParcelles.nom);
  });

  it.each([
    ['the owner’s computer', true],
    ['a collaborator’s page', false],
  ])('on %s the updates card offers a button to the updates screen: %s', (_cas, patron) => {
    const onOuvrirMisesAJour = vi.fn();
    ouvrir(patron ? { onOuvrirMisesAJour } : {});
    const bouton = contenu().queryByRole('button', { name: 'Ouvrir Mises à jour & Nouveautés' });
    expect(!!bouton).toBe(patron);
    if (bouton) fireEvent.click(bouton);
    expect(onOuvrirMisesAJour).toHaveBeenCalledTimes(patron ? 1 : 0);
  });

  it('"Ouvrir la Formation" opens the training screen, and is not offered without it', () => {
    const props = ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir la Formation' }));
    expect(props.onOuvrirFormation).toHaveBeenCalledOnce();
    cleanup();
    ouvrir({ onOuvrirFormation: undefined });
    expect(screen.queryByRole('button', { name: 'Ouvrir la Formation' })).toBeNull();
  });
});

describe('a module’s tab', () => {
  it('names its object, its document and its required fields, gives four steps and opens the module', () => {
    const props = ouvrir();
    fireEvent.click(onglet('module1'));
    expect(onglet('module1').className).toContain('primaire');
    expect(onglet('demarrage').className).not.toContain('primaire');
    expect(contenu().getByRole('heading', { level: 3 }).textContent).toBe(`Module : ${moduleParcelles.nom}`);
    expect(contenu().getByText(/^Objet géré/).textContent).toBe(
      `Objet géré : ${moduleParcelles.objetCentral} · Document associé : ${moduleParcelles.documents[0].nom}.`,
    );
    const etapes = contenu().getAllByRole('listitem').map((li) => li.textContent);
    const obligatoires = moduleParcelles.champs.filter((c) => c.obligatoire).map((c) => c.libelle);
    expect(etapes).toEqual([
      'Touchez le bouton carré « + » en haut à droite de la liste pour ouvrir le formulaire de création.',
      `Renseignez les champs obligatoires : ${obligatoires.join(', ')}.`,
      "Ouvrez n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher Aperçu & PDF A4 ou Imprimer.",
      'Utilisez Fiche vierge en tête de liste pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou CSV pour exporter / importer vos tableaux.',
    ]);
    fireEvent.click(contenu().getByRole('button', { name: `Ouvrir ${moduleParcelles.nom}` }));
    expect(props.onOuvrirModule).toHaveBeenCalledWith('module1');
  });

  it('a module without required fields or documents lists its first four fields and "Document A4"', () => {
    const sansRien: DescripteurModule = { ...moduleParcelles, documents: [], champs: moduleParcelles.champs.map((c) => ({ ...c, obligatoire: false })) };
    ouvrir({ modules: [sansRien] });
    fireEvent.click(onglet('module1'));
    expect(contenu().getByText(/^Objet géré/).textContent).toContain('Document associé : Document A4.');
    const premiers = moduleParcelles.champs.slice(0, 4).map((c) => c.libelle);
    expect(contenu().getAllByRole('listitem')[1].textContent).toBe(`Renseignez les champs obligatoires : ${premiers.join(', ')}.`);
  });
});

describe('the help guide', () => {
  const ouvrirGuide = () => {
    fireEvent.click(screen.getByTestId('btn-pdf-aide'));
    return within(screen.getByTestId('visualiseur-a4-interne'));
  };

  it('opens in the viewer in portrait with its eight sections, and closes', () => {
    ouvrir();
    ouvrirGuide();
    expect(screen.getByRole('dialog').getAttribute('aria-label')).toBe("Visualiseur PDF A4 : Guide d'utilisation hors ligne — TALMOR Terres Vives Pro");
    const feuille = screen.getByTestId('apercu-feuille-a4');
    expect(feuille.getAttribute('data-orientation')).toBe('portrait');
    for (const module of modulesMetier) expect(feuille.textContent).toContain(`Module : ${module.nom} (${module.objetCentral})`);
    expect(feuille.textContent).toContain('AIDE-TVX');
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    expect(screen.queryByTestId('visualiseur-a4-interne')).toBeNull();
  });

  it('saves the guide in the chosen orientation and shows the save’s own message', async () => {
    exporterPdf.mockResolvedValue({ ok: true, message: 'Fichier enregistré dans : /Documents/Guide-Aide-tvx.pdf' });
    ouvrir();
    ouvrirGuide();
    fireEvent.click(screen.getByTestId('orientation-apercu-landscape'));
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    fireEvent.click(screen.getByTestId('apercu-telecharger-pdf'));
    await waitFor(() => expect(statut()).toBe('Fichier enregistré dans : /Documents/Guide-Aide-tvx.pdf'));
    const [guide, nom, ouvrirApres] = exporterPdf.mock.calls[0];
    expect([guide.orientation, guide.sections?.length, nom, ouvrirApres]).toEqual(['landscape', 8, 'Guide-Aide-tvx.pdf', false]);
  });

  it.each([
    ['a save without message', () => exporterPdf.mockResolvedValue({ ok: true }), 'apercu-telecharger-pdf', 'Guide PDF enregistré.'],
    ['a failed save', () => exporterPdf.mockResolvedValue({ ok: false }), 'apercu-telecharger-pdf', "Échec de l'export PDF."],
    ['a save that throws', () => exporterPdf.mockRejectedValue(new Error('moteur')), 'apercu-telecharger-pdf', "Échec de l'export PDF."],
    ['a print', () => imprimer.mockResolvedValue({ ok: true }), 'apercu-imprimer', 'Impression prête.'],
    ['a failed print', () => imprimer.mockResolvedValue({ ok: false }), 'apercu-imprimer', 'Impression impossible.'],
    ['a print with its own sentence', () => imprimer.mockResolvedValue({ ok: false, message: 'Imprimante absente.' }), 'apercu-imprimer', 'Imprimante absente.'],
  ])('%s shows its status', async (_cas, preparer, bouton, attendu) => {
    preparer();
    ouvrir();
    ouvrirGuide();
    fireEvent.click(screen.getByTestId(bouton));
    await waitFor(() => expect(statut()).toBe(attendu));
  });

  it('the external reader saves and opens; opening the guide again empties the old status', async () => {
    exporterPdf.mockResolvedValue({ ok: true });
    ouvrir();
    ouvrirGuide();
    fireEvent.click(screen.getByTestId('doc-menu-plus-actions'));
    fireEvent.click(screen.getByTestId('apercu-ouvrir-externe'));
    await waitFor(() => expect(statut()).toBe('Guide PDF enregistré.'));
    expect(exporterPdf.mock.calls[0][2]).toBe(true);
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    ouvrirGuide();
    expect(statut()).toBe('');
  });
});
