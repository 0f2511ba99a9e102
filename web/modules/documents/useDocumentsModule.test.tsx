// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { preferencesAlignementParDefaut, type ResultatDocument } from '../../documents';
import { differe } from '../../documents/essais/documentsEssai';
import { moduleParId } from '../../foundation/modules/catalogue';
import { structureParDefaut } from '../../foundation/store/types';
import { ficheReelle } from '../essais/fichesModules';
import { useDocumentsModule } from './useDocumentsModule';

const mocks = vi.hoisted(() => ({ exporterPdf: vi.fn(), imprimerOptionsDocument: vi.fn() }));
vi.mock('../../documents', async (original) => ({ ...(await original<object>()), ...mocks }));

afterEach(() => vi.clearAllMocks());

const module5 = moduleParId('module5');
const ctx = { config: module5, structure: structureParDefaut, devise: 'FCFA', preferences: preferencesAlignementParDefaut() };
const fiche = ficheReelle(module5, { num_bordereau: 'BV-1' });

type Documents = ReturnType<typeof useDocumentsModule>;

describe('where a document action reports', () => {
  it.each([
    ['a save', 'exporterPdf', (d: Documents) => d.exporterPdfModule([fiche], 'Vente', 'fiche'), { ok: true, message: 'Fichier enregistré dans : C:\\v.pdf' }, 'Fichier enregistré dans : C:\\v.pdf (Portrait (A4 vertical))'],
    ['a failed save', 'exporterPdf', (d: Documents) => d.exporterPdfModule([fiche], 'Vente', 'fiche'), new Error('disque plein'), 'Erreur export PDF : disque plein'],
    ['a print', 'imprimerOptionsDocument', (d: Documents) => d.imprimerDocumentModule([fiche], 'Vente', 'fiche'), { ok: true }, 'Impression prête (Portrait (A4 vertical)).'],
  ] as const)('%s that ends after the viewer closed goes to the banner', async (_cas, action, lancer, issue, attendu) => {
    const travail = differe<ResultatDocument>();
    mocks[action].mockReturnValueOnce(travail.promesse);
    const banniere = vi.fn();
    const { result } = renderHook(() => useDocumentsModule(ctx, banniere));
    act(() => result.current.ouvrirApercu('Vente', [fiche], 'fiche'));
    let fin!: Promise<void>;
    act(() => void (fin = lancer(result.current)));
    act(() => result.current.fermerApercu());
    await act(async () => {
      if (issue instanceof Error) travail.rejeter(issue);
      else travail.resoudre(issue);
      await fin;
    });
    expect(banniere).toHaveBeenCalledWith(attendu);
    expect(result.current.statutVisualiseur).toBe('');
  });

  it('a result that ends while the viewer is open goes to its status line; one started with no viewer open, to the viewer opened since', async () => {
    const banniere = vi.fn();
    const { result } = renderHook(() => useDocumentsModule(ctx, banniere));
    mocks.exporterPdf.mockResolvedValueOnce({ ok: true });
    act(() => result.current.ouvrirApercu('Vente', [fiche], 'fiche'));
    await act(() => result.current.exporterPdfModule([fiche], 'Vente', 'fiche'));
    expect(result.current.statutVisualiseur).toBe('Export PDF terminé (Portrait (A4 vertical)).');
    act(() => result.current.fermerApercu());

    const travail = differe<ResultatDocument>();
    mocks.exporterPdf.mockReturnValueOnce(travail.promesse);
    let fin!: Promise<void>;
    act(() => void (fin = result.current.exporterPdfModule([fiche], 'Vente', 'fiche')));
    act(() => result.current.ouvrirApercu('Vente', [fiche], 'fiche'));
    await act(async () => {
      travail.resoudre({ ok: false });
      await fin;
    });
    expect(result.current.statutVisualiseur).toBe("Échec de l'export PDF.");
    expect(banniere).not.toHaveBeenCalled();
  });
});
