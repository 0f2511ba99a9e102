// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { lireFichesTable, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut } from '../../foundation/store/types';
import { dateDuJour } from '../../foundation/dates/dates';
import { EcranModule } from '../EcranModule';
import { exemplesDuModule, oublierEtatsModules, panneMagasinApres } from '../essais/fichesModules';
import type { ProprietesEcranModule } from '../types';
import { texteCsvModule } from './formatCsv';
import { messageFinImport, messageProgressionImport, messagesCsv } from '../ecritures/messages';
import { useCsvModule } from './useCsvModule';

const enregistrerFichier = vi.hoisted(() => vi.fn());
vi.mock('../../foundation/hote/fichiers', () => ({ enregistrerFichier }));

const module1 = moduleParId('module1');
window.scrollTo = () => undefined;

function proprietes(config: DescripteurModule, autres: Partial<ProprietesEcranModule> = {}): ProprietesEcranModule {
  return { config, utilisateur: 'awa', role: 'proprietaire', devise: 'FCFA', structure: structureParDefaut, modeFormation: false, ...autres };
}

async function ouvrir(props: ProprietesEcranModule) {
  render(<EcranModule {...props} />);
  await waitFor(() => expect(screen.queryByText('Chargement des données locales...')).toBeNull());
}

function choisirFichier(contenu: string | Uint8Array, nom = 'import.csv') {
  const fichier = new File([contenu], nom, { type: 'text/csv' });
  fireEvent.change(screen.getByTestId('importer-csv'), { target: { files: [fichier] } });
}

const banniere = () => screen.findByRole('status');

beforeEach(async () => {
  await viderBase();
  window.innerWidth = 1366;
  enregistrerFichier.mockReset();
});

afterEach(() => {
  cleanup();
  oublierEtatsModules();
  localStorage.clear();
});

describe('export CSV du module', () => {
  it('saves the visible records under the module name and the day, then says how many', async () => {
    await placerFiches(module1.table, exemplesDuModule(module1));
    enregistrerFichier.mockResolvedValue({ ok: true, message: 'Fichier enregistré dans : /docs/x.csv' });
    await ouvrir(proprietes(module1));
    fireEvent.click(screen.getByRole('button', { name: /Outils/ }));
    fireEvent.click(screen.getByRole('button', { name: 'CSV' }));
    expect(await banniere()).toHaveProperty('textContent', expect.stringContaining('3 ligne(s) CSV exportée(s). Fichier enregistré dans : /docs/x.csv'));
    const [nom, type, base64, ouvrir2] = enregistrerFichier.mock.calls[0];
    expect([nom, type, ouvrir2]).toEqual([`module1-${dateDuJour().replace(/\//g, '-')}.csv`, 'text/csv;charset=utf-8', false]);
    const texte = new TextDecoder('utf-8', { ignoreBOM: true }).decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    expect(texte.split('\r\n')).toHaveLength(4);
    expect(texte.startsWith('\uFEFFCode parcelle / bloc')).toBe(true);
    expect(screen.getByRole('button', { name: /Outils/ }).getAttribute('aria-expanded')).toBe('false');
  });

  it('shows the save message alone when the save fails', async () => {
    await placerFiches(module1.table, exemplesDuModule(module1));
    enregistrerFichier.mockResolvedValue({ ok: false, message: 'Échec du téléchargement : disque plein' });
    await ouvrir(proprietes(module1));
    fireEvent.click(screen.getByRole('button', { name: 'CSV' }));
    expect((await banniere()).textContent).toContain('Échec du téléchargement : disque plein');
    expect(screen.getByRole('status').textContent).not.toContain('exportée');
  });

  it('is disabled with no record, and the import is absent without the right to write', async () => {
    await ouvrir(proprietes(module1, { role: 'lecteur' }));
    expect(screen.getByRole('button', { name: 'CSV' })).toHaveProperty('disabled', true);
    expect(screen.queryByTestId('importer-csv')).toBeNull();
  });
});

describe('import CSV du module', () => {
  it('turns every row of an exported file into a new journalled record and reloads the list', async () => {
    const onDonneesModifiees = vi.fn();
    await ouvrir(proprietes(module1, { onDonneesModifiees }));
    expect(screen.getByRole('button', { name: 'Importer CSV' })).toBeTruthy();
    choisirFichier(texteCsvModule(module1, module1.exemples));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('3 ligne(s) importée(s) depuis le fichier CSV.'));
    const stockees = await lireFichesTable(module1.table);
    expect(stockees).toHaveLength(3);
    expect(stockees.every((fiche) => fiche.est_exemple === false)).toBe(true);
    expect((await lireEntreesJournal()).length).toBeGreaterThanOrEqual(3);
    expect(screen.getByTestId('ligne-compte').textContent).toBe('3 éléments');
    expect(onDonneesModifiees).toHaveBeenCalled();
  });

  it.each([
    ['a header alone', 'Code parcelle / bloc;Culture'],
    ['blank lines only', '\uFEFF\r\n  \r\n'],
  ])('saves nothing from %s', async (_cas, texte) => {
    await ouvrir(proprietes(module1));
    choisirFichier(texte);
    expect((await banniere()).textContent).toContain(messagesCsv.aucuneDonnee);
    expect((await lireFichesTable(module1.table)).length).toBe(0);
  });

  it('reads a Windows-1252 file from a spreadsheet, accented labels included', async () => {
    const champ = module1.champs.find((c) => /[é]/.test(c.libelle))!;
    const entete = `Code parcelle / bloc;${champ.libelle}`;
    const octets = Uint8Array.from(`${entete}\r\nBLOC-W;Récolte`, (c) => c.charCodeAt(0));
    await ouvrir(proprietes(module1));
    choisirFichier(octets);
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('1 ligne(s) importée(s)'));
    const [fiche] = await lireFichesTable(module1.table);
    expect(fiche.code_parcelle).toBe('BLOC-W');
    expect(fiche[champ.cle]).toBe(champ.type === 'entier' || champ.type === 'montant' ? 0 : 'Récolte');
  });
});

describe('import CSV qui ne peut pas tout enregistrer', () => {
  it('a store that fails after 10 rows stops the import, undoes its batch, reloads the list and says saving failed, not the file', async () => {
    const onDonneesModifiees = vi.fn();
    const lignes = Array.from({ length: 15 }, (_, i) => ({ ...module1.exemples[i % 3], code_parcelle: `BLOC-${i + 1}` }));
    await ouvrir(proprietes(module1, { onDonneesModifiees }));
    const reparer = panneMagasinApres(module1.table, 10);
    try {
      choisirFichier(texteCsvModule(module1, lignes));
      await waitFor(() => expect(screen.getByRole('status').textContent).toContain('import arrêté'));
    } finally {
      reparer();
    }
    // The 15 rows are one batch, written whole or not at all.
    const texte = screen.getByRole('status').textContent!;
    expect(texte).toContain("Échec de l'enregistrement dans la base locale : import arrêté après 0 ligne(s) enregistrée(s)");
    expect(texte).not.toContain('importée(s) depuis le fichier');
    expect(texte).not.toContain('UTF-8');
    expect((await lireFichesTable(module1.table)).length).toBe(0);
    expect((await lireEntreesJournal()).length).toBe(0);
    expect(onDonneesModifiees).toHaveBeenCalled();
  });
});

describe('messageFinImport', () => {
  it.each([
    ['every row written', { ecrites: 3, refusees: 0 }, '3 ligne(s) importée(s) depuis le fichier CSV.'],
    [
      'some rows refused',
      { ecrites: 3, refusees: 2 },
      "3 ligne(s) importée(s) depuis le fichier CSV. 2 ligne(s) refusée(s) par l'appareil maître.",
    ],
    [
      'the store failing',
      { ecrites: 10, refusees: 0, echec: 'base' },
      "Échec de l'enregistrement dans la base locale : import arrêté après 10 ligne(s) enregistrée(s), les suivantes n'ont pas été importées. Libérez de l'espace disque ou fermez les autres fenêtres du programme.",
    ],
    [
      'a send breaking after refusals',
      { ecrites: 4, refusees: 1, echec: 'envoi' },
      "Échec de l'envoi à l'appareil maître : import arrêté après 4 ligne(s) enregistrée(s), les suivantes n'ont pas été importées. 1 ligne(s) refusée(s) par l'appareil maître.",
    ],
  ] as const)('says %s', (_cas, bilan, attendu) => {
    expect(messageFinImport(bilan)).toBe(attendu);
  });
});

describe('useCsvModule', () => {
  afterEach(() => vi.restoreAllMocks());

  const choix = (importer: ReturnType<typeof useCsvModule>['importerCsvModule'], texte: string) => {
    const champ = document.createElement('input');
    Object.defineProperty(champ, 'files', { value: [new File([texte], 'a.csv')] });
    return importer({ target: champ } as never);
  };

  it('an unreadable file writes nothing and names the encoding', async () => {
    const enregistrer = vi.fn();
    const afficherMessage = vi.fn();
    const { result } = renderHook(() => useCsvModule({ config: module1, enregistrer, afficherMessage, apresImport: async () => undefined }));
    vi.spyOn(FileReader.prototype, 'readAsArrayBuffer').mockImplementation(function (this: FileReader) {
      setTimeout(() => this.onerror?.(new ProgressEvent('error') as ProgressEvent<FileReader>));
    });
    await act(() => choix(result.current.importerCsvModule, 'x'));
    expect(enregistrer).not.toHaveBeenCalled();
    expect(afficherMessage).toHaveBeenCalledWith(messagesCsv.illisible);
  });

  it('shows how far a running import is, grouped as numbers are, then the outcome', async () => {
    expect(messageProgressionImport(4000, 10000)).toBe('Import : 4\u202f000 / 10\u202f000 lignes');
    const enregistrer = vi.fn(async (_table: string, records: readonly unknown[], onProgression: (faites: number) => void) => {
      onProgression(2);
      onProgression(records.length);
      return { ecrites: records.length, refusees: 0 };
    });
    const afficherMessage = vi.fn();
    const { result } = renderHook(() => useCsvModule({ config: module1, enregistrer, afficherMessage, apresImport: async () => undefined }));
    await act(() => choix(result.current.importerCsvModule, texteCsvModule(module1, module1.exemples)));
    expect(afficherMessage.mock.calls).toEqual([['Import : 2 / 3 lignes'], ['3 ligne(s) importée(s) depuis le fichier CSV.']]);
  });

  it('a second pick while an import runs starts nothing', async () => {
    let liberer: () => void = () => undefined;
    const enregistrer = vi.fn(() => new Promise<{ ecrites: number; refusees: number }>((fin) => (liberer = () => fin({ ecrites: 1, refusees: 0 }))));
    const { result } = renderHook(() => useCsvModule({ config: module1, enregistrer, afficherMessage: vi.fn(), apresImport: async () => undefined }));
    const texte = texteCsvModule(module1, module1.exemples.slice(0, 1));
    const premier = choix(result.current.importerCsvModule, texte);
    await waitFor(() => expect(enregistrer).toHaveBeenCalledTimes(1));
    await choix(result.current.importerCsvModule, texte);
    liberer();
    await act(() => premier);
    expect(enregistrer).toHaveBeenCalledTimes(1);
  });
});
