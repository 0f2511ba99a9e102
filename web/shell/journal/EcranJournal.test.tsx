// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as journal from '../../foundation/journal/journal';
import { journaliser } from '../../foundation/journal/journal';
import { lireEntreesRecentes } from '../../foundation/journal/lectureJournal';
import { altererEntreeJournal } from '../../foundation/essais/scenariosStockage';
import { viderBase } from '../../foundation/essais/viderBase';
import { EcranJournal } from './EcranJournal';
import { useEtatEssai } from '../essais/etatEssai';
import { copierEmpreinte, verifierIntegriteJournal, type EtatJournalRacine } from './operationsJournal';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

// The screen as the root mounts it: the state in the root, the screen by props.
function Banc({ onOuvrirDocument }: { onOuvrirDocument?: (direct: boolean) => void }) {
  const racine = useEtatEssai<EtatJournalRacine>({ entreesJournal: [], resultatVerificationJournal: '', empreinteCopiee: '' });
  const { etat } = racine;
  return (
    <>
      <button type="button" onClick={async () => racine.mettreAJour({ entreesJournal: await lireEntreesRecentes(80) })}>
        ouvrir
      </button>
      <EcranJournal
        entrees={etat.entreesJournal}
        resultatVerification={etat.resultatVerificationJournal}
        empreinteCopiee={etat.empreinteCopiee}
        telephone={false}
        onVerifier={() => void verifierIntegriteJournal(racine)}
        onCopierEmpreinte={(entree) => void copierEmpreinte(racine, entree)}
        onOuvrirDocument={onOuvrirDocument}
      />
    </>
  );
}

async function ouvrir(nbLignes: number) {
  fireEvent.click(screen.getByText('ouvrir'));
  await waitFor(() => expect(screen.queryAllByTestId('btn-copier-hash-journal')).toHaveLength(nbLignes));
}

function presserPapiers(writeText: (texte: string) => Promise<void>) {
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
}

beforeEach(async () => {
  await viderBase();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
});

describe("l'écran du journal", () => {
  it('journal vide : boutons de document désactivés, chaîne intacte de 0 entrée', async () => {
    render(<Banc onOuvrirDocument={() => undefined} />);
    await ouvrir(0);
    expect(screen.getByTestId('btn-pdf-journal')).toHaveProperty('disabled', true);
    expect(screen.getByTestId('btn-imprimer-journal')).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByTestId('btn-verifier-journal'));
    expect((await screen.findByTestId('resultat-journal')).textContent).toBe('Chaîne SHA-256 intacte (0 entrées).');
  });

  it("montre chaque entrée en UTC, la plus récente en tête, avec 10 chiffres de l'empreinte", async () => {
    const premiere = await journaliser('awa', 'CREATION', 'parcelles_terres_vives', 'p1');
    await altererEntreeJournal(premiere.id, { horodatage: '2026-03-04T23:30:15.250Z' });
    const seconde = await journaliser('koffi', 'SUPPRESSION_GROUPEE', 'recoltes_terres_vives', 'nb=2');
    const directs: boolean[] = [];
    render(<Banc onOuvrirDocument={(direct) => directs.push(direct)} />);
    await ouvrir(2);
    const lignes = screen.getAllByRole('row').slice(1);
    expect(within(lignes[0]).getAllByRole('cell').map((c) => c.textContent).slice(1, 4)).toEqual([
      'koffi',
      'SUPPRESSION_GROUPEE',
      'recoltes_terres_vives',
    ]);
    expect(within(lignes[1]).getAllByRole('cell')[0].textContent).toBe('2026-03-04 23:30:15');
    const bouton = within(lignes[0]).getByTestId('btn-copier-hash-journal');
    expect(bouton.textContent?.trim()).toBe(seconde.hash_courant.slice(0, 10));
    expect(bouton.getAttribute('title')).toBe(`Copier l'empreinte intégrale : ${seconde.hash_courant}`);
    fireEvent.click(screen.getByTestId('btn-pdf-journal'));
    fireEvent.click(screen.getByTestId('btn-imprimer-journal'));
    expect(directs).toEqual([false, true]);
  });

  it("signale la première entrée altérée par sa position depuis la plus ancienne", async () => {
    const entrees = [];
    for (let i = 0; i < 5; i++) entrees.push(await journaliser('awa', 'CREATION', 'x', String(i)));
    await altererEntreeJournal(entrees[3].id, { details: 'modifié à la main' });
    render(<Banc />);
    fireEvent.click(screen.getByTestId('btn-verifier-journal'));
    expect((await screen.findByTestId('resultat-journal')).textContent).toBe("Anomalie détectée à l'index 3.");
    expect(screen.queryByTestId('btn-pdf-journal')).toBeNull();
  });

  it("une lecture du journal en échec n'affiche aucune phrase", async () => {
    const lecture = vi.spyOn(journal, 'verifierJournal').mockRejectedValueOnce(new Error('disque'));
    render(<Banc />);
    fireEvent.click(screen.getByTestId('btn-verifier-journal'));
    await waitFor(() => expect(lecture).toHaveBeenCalled());
    expect(screen.queryByTestId('resultat-journal')).toBeNull();
    lecture.mockRestore();
  });
});

describe("la copie d'une empreinte", () => {
  beforeEach(async () => {
    await journaliser('awa', 'A', 'x', '1');
    await journaliser('awa', 'B', 'x', '2');
  });

  it('copie le hash entier ; une seconde copie déplace « Copié » sans que la première minuterie l’efface', async () => {
    const copies: string[] = [];
    presserPapiers(async (texte) => void copies.push(texte));
    render(<Banc />);
    await ouvrir(2);
    const entrees = await lireEntreesRecentes(2);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const [haut, bas] = screen.getAllByTestId('btn-copier-hash-journal');
    await act(async () => fireEvent.click(haut));
    expect(haut.textContent).toContain('Copié');
    await act(async () => vi.advanceTimersByTime(1_000));
    await act(async () => fireEvent.click(bas));
    expect(haut.textContent).not.toContain('Copié');
    expect(bas.textContent).toContain('Copié');
    await act(async () => vi.advanceTimersByTime(1_000));
    expect(bas.textContent).toContain('Copié');
    await act(async () => vi.advanceTimersByTime(800));
    expect(bas.textContent).not.toContain('Copié');
    expect(copies).toEqual(entrees.map((e) => e.hash_courant));
  });

  it.each([
    ['sans presse-papiers, la ligne affiche quand même « Copié »', undefined, true],
    ['un presse-papiers qui refuse laisse le libellé', () => Promise.reject(new Error('refus')), false],
  ])('%s', async (_nom, ecrire, montre) => {
    if (ecrire) presserPapiers(ecrire);
    render(<Banc />);
    await ouvrir(2);
    const [haut] = screen.getAllByTestId('btn-copier-hash-journal');
    await act(async () => fireEvent.click(haut));
    expect(haut.textContent?.includes('Copié')).toBe(montre);
  });
});
