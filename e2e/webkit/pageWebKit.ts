// What the WebKit road does in the page: notes its errors and the files it
// offers for download, finds controls by their words, and measures the layout
// the way the Chromium roads check it.
import type { SessionWebKit } from './webDriver';

/**
 * Installed once the page has loaded (WebDriver has no script that runs before
 * the page's own): errors from then on, and each download kept as a Blob instead
 * of being handed to the browser, so the road can read the file back.
 */
const SURVEILLANCE = `
  if (window.__talmorErreurs) return;
  const erreurs = (window.__talmorErreurs = []);
  const fichiers = (window.__talmorFichiers = []);
  addEventListener('error', (e) => erreurs.push(String(e.message || e.error)));
  addEventListener('unhandledrejection', (e) => erreurs.push('Promesse rejetée : ' + String((e.reason && e.reason.message) || e.reason)));
  const erreurConsole = console.error.bind(console);
  console.error = (...morceaux) => { erreurs.push(morceaux.map(String).join(' ')); erreurConsole(...morceaux); };
  const blobs = new Map();
  const creer = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (objet) => { const adresse = creer(objet); blobs.set(adresse, objet); return adresse; };
  const cliquer = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download && blobs.has(this.href)) fichiers.push({ nom: this.download, blob: blobs.get(this.href) });
    else cliquer.call(this);
  };
`;

export function surveillerPage(session: SessionWebKit): Promise<void> {
  return session.executer(SURVEILLANCE);
}

export function erreursPage(session: SessionWebKit): Promise<string[]> {
  return session.executer('return window.__talmorErreurs || ["La surveillance des erreurs n\'est pas installée."]');
}

/** The last file offered for download, once there is one: its name and bytes. */
export async function dernierFichier(session: SessionWebKit): Promise<{ nom: string; octets: Buffer }> {
  await session.attendre('return window.__talmorFichiers.length > 0', 'un fichier proposé au téléchargement', 30_000);
  const { nom, base64 } = await session.executerAsync<{ nom: string; base64: string }>(`
    const fini = arguments[arguments.length - 1];
    const { nom, blob } = window.__talmorFichiers[window.__talmorFichiers.length - 1];
    const lecteur = new FileReader();
    lecteur.onload = () => fini({ nom, base64: String(lecteur.result).split(',')[1] });
    lecteur.readAsDataURL(blob);
  `);
  return { nom, octets: Buffer.from(base64, 'base64') };
}

/** Waits for a visible element matching `selecteur` whose accessible name or text is `texte` (any, when null). */
export function attendreVisible(session: SessionWebKit, selecteur: string, texte: string | null = null, delaiMs?: number) {
  return session.attendre<object>(
    `const [selecteur, texte] = arguments;
     return Array.from(document.querySelectorAll(selecteur)).find((element) => {
       const boite = element.getBoundingClientRect();
       if (boite.width === 0 || boite.height === 0) return false;
       if (texte === null) return true;
       return [element.getAttribute('aria-label'), element.textContent].some((nom) => (nom || '').trim() === texte);
     }) || null;`,
    `${selecteur}${texte === null ? '' : ` « ${texte} »`}`,
    delaiMs,
    selecteur,
    texte,
  );
}

/** Clicks, as the user would, the visible element that `attendreVisible` finds. */
export async function cliquerVisible(session: SessionWebKit, selecteur: string, texte: string | null = null): Promise<void> {
  await session.cliquerElement(await attendreVisible(session, selecteur, texte));
}

/**
 * What is wrong with the layout: the page wider than the window, and a bottom
 * bar (the phone's navigation, the viewer's actions) running out of it.
 */
export function defautsMiseEnPage(session: SessionWebKit): Promise<string[]> {
  return session.executer(`
    const defauts = [];
    const debord = document.documentElement.scrollWidth - window.innerWidth;
    if (debord > 0) defauts.push('la page déborde de ' + debord + ' px en largeur');
    for (const selecteur of ['.talmor-bottom-nav', '[data-testid="barre-doc-inferieure"]', '.talmor-doc-v-actions']) {
      for (const element of document.querySelectorAll(selecteur)) {
        const boite = element.getBoundingClientRect();
        if (boite.width === 0 || boite.height === 0) continue;
        if (boite.left < 0 || boite.right > window.innerWidth + 0.5) defauts.push(selecteur + ' sort de la fenêtre en largeur (' + Math.round(boite.left) + ' à ' + Math.round(boite.right) + ' px sur ' + window.innerWidth + ')');
        if (boite.bottom > window.innerHeight + 0.5) defauts.push(selecteur + ' est coupé en bas (' + Math.round(boite.bottom) + ' px sur ' + window.innerHeight + ')');
        if (element.scrollWidth > element.clientWidth) defauts.push(selecteur + ' a ' + (element.scrollWidth - element.clientWidth) + ' px de trop en largeur');
      }
    }
    return defauts;
  `);
}

/**
 * How many pixels a list lacks to show its longest entry whole: its width
 * against that of a copy left at its own natural width beside it.
 */
export function manqueLargeurListe(session: SessionWebKit, selecteur: string): Promise<number> {
  return session.executer(
    `const liste = document.querySelector(arguments[0]);
     const copie = liste.cloneNode(true);
     copie.style.cssText = 'position:absolute;visibility:hidden;flex:none;width:auto;min-width:0;max-width:none';
     liste.parentElement.appendChild(copie);
     const naturelle = copie.getBoundingClientRect().width;
     copie.remove();
     return Math.max(0, Math.round(naturelle - liste.getBoundingClientRect().width));`,
    selecteur,
  );
}
