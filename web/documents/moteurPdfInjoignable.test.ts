// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import type { DefinitionPdf } from './modele/types';
import { MOTEUR_PDF_INJOIGNABLE, rendrePdfBase64 } from './moteurPdf';

// The engine's file cannot be fetched, as on a phone that lost the owner's Wi-Fi before it came.
vi.mock('pdfmake/build/pdfmake', () => {
  throw new TypeError('Failed to fetch dynamically imported module: http://poste/assets/pdfmake.js');
});
vi.mock('pdfmake/build/vfs_fonts', () => ({ default: {} }));

describe('PDF engine that cannot be fetched', () => {
  it('fails with a French sentence, not the browser’s English one', async () => {
    await expect(rendrePdfBase64({ content: [] } as unknown as DefinitionPdf)).rejects.toThrow(MOTEUR_PDF_INJOIGNABLE);
  });
});
