// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import { baseLocale } from '../../foundation/store/base';
import { structureParDefaut } from '../../foundation/store/types';
import { dateDuJour } from '../../foundation/dates/dates';
import { EcranModule } from '../EcranModule';
import { exemplesDuModule, oublierEtatsModules } from '../outilsTest';
import type { ProprietesEcranModule } from '../types';
import { texteCsvModule } from './formatCsv';
import { messagesCsv, useCsvModule } from './useCsvModule';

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
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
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
    await baseLocale.tableFiches(module1.table).bulkPut(exemplesDuModule(module1));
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
    await baseLocale.tableFiches(module1.table).bulkPut(exemplesDuModule(module1));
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
    const stockees = await baseLocale.tableFiches(module1.table).toArray();
    expect(stockees).toHaveLength(3);
    expect(stockees.every((fiche) => fiche.est_exemple === false)).toBe(true);
    expect(await baseLocale.journal.count()).toBeGreaterThanOrEqual(3);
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
    expect(await baseLocale.tableFiches(module1.table).count()).toBe(0);
  });

  it('reads a Windows-1252 file from a spreadsheet, accented labels included', async () => {
    const champ = module1.champs.find((c) => /[é]/.test(c.libelle))!;
    const entete = `Code parcelle / bloc;${champ.libelle}`;
    const octets = Uint8Array.from(`${entete}\r\nBLOC-W;Récolte`, (c) => c.charCodeAt(0));
    await ouvrir(proprietes(module1));
    choisirFichier(octets);
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('1 ligne(s) importée(s)'));
    const [fiche] = await baseLocale.tableFiches(module1.table).toArray();
    expect(fiche.code_parcelle).toBe('BLOC-W');
    expect(fiche[champ.cle]).toBe(champ.type === 'entier' || champ.type === 'montant' ? 0 : 'Récolte');
  });
});

describe('useCsvModule', () => {
  it('an import stopped by an error still reloads and says how many rows were saved', async () => {
    let appels = 0;
    const appliquer = vi.fn(async () => {
      appels += 1;
      if (appels === 3) throw new Error('base fermée');
      return { ok: true };
    });
    const apresImport = vi.fn(async () => undefined);
    const afficherMessage = vi.fn();
    const { result } = renderHook(() => useCsvModule({ config: module1, appliquer, afficherMessage, apresImport }));
    const champ = document.createElement('input');
    Object.defineProperty(champ, 'files', { value: [new File([texteCsvModule(module1, module1.exemples)], 'a.csv')] });
    await act(() => result.current.importerCsvModule({ target: champ } as never));
    expect(apresImport).toHaveBeenCalledTimes(1);
    expect(afficherMessage).toHaveBeenCalledWith(`${messagesCsv.illisible} 2 ligne(s) enregistrée(s) avant l'arrêt.`);
  });

  it('a second pick while an import runs starts nothing', async () => {
    let liberer: () => void = () => undefined;
    const appliquer = vi.fn(() => new Promise<{ ok: boolean }>((fin) => (liberer = () => fin({ ok: true }))));
    const { result } = renderHook(() => useCsvModule({ config: module1, appliquer, afficherMessage: vi.fn(), apresImport: async () => undefined }));
    const choix = () => {
      const champ = document.createElement('input');
      Object.defineProperty(champ, 'files', { value: [new File([texteCsvModule(module1, module1.exemples.slice(0, 1))], 'a.csv')] });
      return result.current.importerCsvModule({ target: champ } as never);
    };
    const premier = choix();
    await waitFor(() => expect(appliquer).toHaveBeenCalledTimes(1));
    await choix();
    liberer();
    await act(() => premier);
    expect(appliquer).toHaveBeenCalledTimes(1);
  });
});
