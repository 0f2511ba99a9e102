export interface ResultatImpression {
  ok: true;
  message: string;
}

const DELAI_IMPRESSION_MS = 180;
const DELAI_RETRAIT_MS = 3_000;
const MESSAGE_APERCU = "Aperçu d'impression A4 envoyé vers l'imprimante.";
const MESSAGE_FENETRE = "Fenêtre d'impression ouverte.";

interface CanalImpression {
  postMessage(orientation: string): Promise<unknown>;
}

/**
 * The desktop window's engine lays printed pages out on its own page setup and
 * ignores the page's `@page` size: the window is told the orientation, and the
 * print starts once it has answered. Elsewhere there is no such channel and the
 * print starts at once, on the page's own style.
 */
function apresAnnonceOrientation(orientation: string, imprimer: () => void): void {
  const canaux = (window as { webkit?: { messageHandlers?: { talmorImpression?: CanalImpression } } }).webkit;
  const canal = canaux?.messageHandlers?.talmorImpression;
  if (!canal) {
    imprimer();
    return;
  }
  // Refused or not, the print goes on: in portrait at worst.
  void Promise.resolve()
    .then(() => canal.postMessage(orientation))
    .catch(() => undefined)
    .then(imprimer);
}

/**
 * Prints a complete A4 page through a hidden frame. The page is built from
 * record texts, so the frame is sandboxed without scripts: nothing written
 * into it can run, while the page may still fill it and call its print.
 */
export async function imprimerDocument(
  _pdfBase64: string,
  html: string,
  _nomTravail: string,
  orientation = 'portrait',
): Promise<ResultatImpression> {
  try {
    const cadre = document.createElement('iframe');
    cadre.setAttribute('sandbox', 'allow-same-origin allow-modals');
    cadre.setAttribute('style', 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden');
    document.body.appendChild(cadre);
    const doc = cadre.contentDocument;
    if (!doc) {
      cadre.remove();
      apresAnnonceOrientation(orientation, () => window.print());
      return { ok: true, message: MESSAGE_FENETRE };
    }
    doc.open();
    doc.write(html);
    doc.close();
    const imprimerCadre = () => {
      // The frame takes the focus to print; the keys go back where they were once the
      // dialog is done, not into a frame that is about to go (Escape in a viewer, Tab...).
      const focusAvant = document.activeElement;
      try {
        cadre.contentWindow?.focus();
        if (!cadre.contentWindow) throw new Error('cadre fermé');
        cadre.contentWindow.print();
      } catch {
        window.print();
      }
      if (focusAvant instanceof HTMLElement && focusAvant.isConnected) focusAvant.focus();
      setTimeout(() => {
        if (cadre.isConnected) cadre.remove();
      }, DELAI_RETRAIT_MS);
    };
    setTimeout(() => apresAnnonceOrientation(orientation, imprimerCadre), DELAI_IMPRESSION_MS);
    return { ok: true, message: MESSAGE_APERCU };
  } catch {
    apresAnnonceOrientation(orientation, () => window.print());
    return { ok: true, message: MESSAGE_FENETRE };
  }
}
