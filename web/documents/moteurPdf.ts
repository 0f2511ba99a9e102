import { createContext } from 'react';

// The PDF engine and its Roboto fonts are heavy: they are loaded on the first
// PDF output only, as two chunks of their own.
export async function chargerMoteurPdf() {
  const [moteur, polices] = await Promise.all([
    import('pdfmake/build/pdfmake'),
    import('pdfmake/build/vfs_fonts'),
  ]);
  const pdfMake = (moteur.default ?? moteur) as unknown as { vfs?: unknown };
  const vfs = polices.default as unknown as { pdfMake?: { vfs: unknown }; vfs?: unknown };
  pdfMake.vfs = vfs.pdfMake?.vfs ?? vfs.vfs ?? vfs;
  return pdfMake;
}

// The services of the document layer that the shell hands to the screens.
export interface ServicesDocuments {
  chargerMoteurPdf: typeof chargerMoteurPdf;
}

export const ContexteDocuments = createContext<ServicesDocuments>({ chargerMoteurPdf });
