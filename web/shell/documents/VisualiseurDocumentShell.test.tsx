// @vitest-environment jsdom
// Opening the shell's documents and the viewer on them: what is shown, the file
// name that follows the orientation, the status line, direct printing, closing.
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut } from '../../foundation/store/types';
import type { EtatPartage } from '../etat/etatPartage';
import { useEtatEssai } from '../essais/etatEssai';
import { etatInitialRacine, type EtatRacine } from '../etat/etatRacine';
import { operationsDocumentsShell } from './operationsDocuments';
import { visualiseurDocumentRacine } from './VisualiseurDocumentShell';

const mocks = vi.hoisted(() => ({
  enregistrerFichier: vi.fn(),
  imprimerDocument: vi.fn(),
  rendrePdfBase64: vi.fn(),
}));
vi.mock('../../foundation/hote/fichiers', () => ({ enregistrerFichier: mocks.enregistrerFichier }));
vi.mock('../../foundation/hote/impression', () => ({ imprimerDocument: mocks.imprimerDocument }));
vi.mock('../../documents/moteurPdf', async (original) => ({
  ...(await original<typeof import('../../documents/moteurPdf')>()),
  rendrePdfBase64: mocks.rendrePdfBase64,
}));

type Banc = EtatPartage<EtatRacine> & { etat: EtatRacine };
let banc: Banc;

function Racine({ initial }: { initial: EtatRacine }) {
  banc = useEtatEssai(initial);
  return <>{visualiseurDocumentRacine(banc)}</>;
}

function monter(changements: Partial<EtatRacine> = {}) {
  const etat = {
    ...etatInitialRacine({ miseEnPageTelephone: false, themeCourant: 'clair', preferencesAffichageCourantes: { hauteurChampPx: 44, espacementLibellePx: 6 } }),
    structureCourante: { ...structureParDefaut, nomOrganisme: 'Domaine de la Léfini' },
    ...changements,
  };
  render(<Racine initial={etat} />);
  return operationsDocumentsShell(banc);
}

const visualiseur = () => screen.queryByTestId('visualiseur-a4-interne');
const statut = () => document.querySelector('.talmor-doc-v-status')?.textContent ?? '';

beforeEach(async () => {
  localStorage.clear();
  window.scrollTo = () => undefined;
  await viderBase();
  mocks.rendrePdfBase64.mockResolvedValue('JVBERi0=');
  mocks.enregistrerFichier.mockImplementation(async (nom: string) => ({ ok: true, chemin: `/Documents/${nom}`, message: `Fichier enregistré dans : /Documents/${nom}` }));
  mocks.imprimerDocument.mockResolvedValue({ ok: true });
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('rapport de synthèse', () => {
  it('compte les tables du magasin local et ouvre le visualiseur en portrait', async () => {
    const [premier] = modulesMetier;
    await placerFiches(premier.table, [{ id: 'a' }, { id: 'b' }, { id: 'c', est_formation: true }] as never);
    const operations = monter({ statutDocument: 'ancien message' });
    await act(async () => operations.ouvrirRapportSynthese());
    await waitFor(() => expect(visualiseur()).not.toBeNull());
    expect(banc.lireEtat().statutDocument).toBe('');
    expect(screen.getByRole('dialog', { name: 'Visualiseur PDF A4 : Rapport de synthèse — Domaine de la Léfini' })).toBeTruthy();
    const options = banc.lireEtat().demandeDocument!.construireOptions('portrait');
    expect(options.lignes[0][2]).toBe('2');
    expect(options.pairesFiche?.[1].valeur).toMatch(/^TVX-[0-9A-F]{8}$/);
  });

  it("chez un collaborateur : les tables reçues et l'appareil « Équipe Wi-Fi »", async () => {
    const [premier] = modulesMetier;
    const operations = monter({ modeCollaborateur: true, tablesRecues: { [premier.table]: [{ id: 'x' }] } });
    await act(async () => operations.ouvrirRapportSynthese());
    const options = banc.lireEtat().demandeDocument!.construireOptions('portrait');
    expect(options.pairesFiche?.[1].valeur).toBe('Équipe Wi-Fi');
    expect(options.ligneTotaux?.[2]).toBe('1');
  });
});

describe('visualiseur du shell', () => {
  it("enregistre le PDF sous le nom de l'orientation choisie et affiche le message de l'enregistrement", async () => {
    const operations = monter();
    act(() => operations.ouvrirDocumentJournal(false));
    expect(screen.getByRole('dialog', { name: "Visualiseur PDF A4 : Journal d'audit chaîné SHA-256" })).toBeTruthy();
    fireEvent.click(screen.getByTestId('apercu-telecharger-pdf'));
    await waitFor(() => expect(statut()).toBe('Fichier enregistré dans : /Documents/Journal-Audit-SHA256-tvx-landscape.pdf'));
    expect(mocks.enregistrerFichier).toHaveBeenLastCalledWith('Journal-Audit-SHA256-tvx-landscape.pdf', 'application/pdf', 'JVBERi0=', false);

    fireEvent.click(screen.getByTestId('orientation-apercu-portrait'));
    expect(banc.lireEtat().demandeDocument?.orientation).toBe('portrait');
    fireEvent.click(screen.getByTestId('apercu-telecharger-pdf'));
    await waitFor(() => expect(mocks.enregistrerFichier).toHaveBeenLastCalledWith('Journal-Audit-SHA256-tvx-portrait.pdf', 'application/pdf', 'JVBERi0=', false));
  });

  it.each([
    ['apercu-imprimer', 'Impression prête.'],
    ['apercu-telecharger-pdf', 'PDF enregistré.'],
  ])('%s sans message de retour affiche « %s »', async (bouton, attendu) => {
    mocks.enregistrerFichier.mockResolvedValue({ ok: true });
    const operations = monter();
    act(() => operations.ouvrirDocumentEquipe(false));
    fireEvent.click(screen.getByTestId(bouton));
    await waitFor(() => expect(statut()).toBe(attendu));
  });

  it("un PDF impossible à produire le dit dans la ligne d'état", async () => {
    mocks.rendrePdfBase64.mockRejectedValue(new Error('police absente'));
    const operations = monter();
    act(() => operations.ouvrirDocumentEquipe(false));
    fireEvent.click(screen.getByTestId('apercu-telecharger-pdf'));
    await waitFor(() => expect(statut()).toBe("Le document PDF n'a pas pu être produit : police absente"));
    expect(mocks.enregistrerFichier).not.toHaveBeenCalled();
  });

  it('« Fermer » ferme le document', () => {
    const operations = monter();
    act(() => operations.ouvrirDocumentEquipe(false));
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    expect(banc.lireEtat().demandeDocument).toBeNull();
    expect(visualiseur()).toBeNull();
  });
});

describe('impression directe', () => {
  it.each([
    ['journal', 'ouvrirDocumentJournal', "Journal d'audit chaîné SHA-256", 'landscape'],
    ['équipe', 'ouvrirDocumentEquipe', "État des accès d'équipe & partage Wi-Fi local", 'portrait'],
  ] as const)("%s : envoyé à l'imprimante dans son orientation, sans visualiseur", async (_nom, operation, titre, orientation) => {
    const operations = monter();
    act(() => operations[operation](true));
    await waitFor(() => expect(mocks.imprimerDocument).toHaveBeenCalledWith('JVBERi0=', expect.stringContaining('<html'), titre, orientation));
    expect(banc.lireEtat().demandeDocument).toBeNull();
  });

  it("un échec d'impression directe ne montre rien et ne lève rien", async () => {
    mocks.rendrePdfBase64.mockRejectedValue(new Error('échec'));
    const operations = monter();
    act(() => operations.ouvrirDocumentJournal(true));
    await waitFor(() => expect(mocks.rendrePdfBase64).toHaveBeenCalled());
    expect(banc.lireEtat().statutDocument).toBe('');
  });
});
