// The import rules between the page's layers: each folder under web/ imports
// only the folders below it, no set of files imports itself in a circle, only
// the data layer touches the database object, and the shell's services sit
// below its screens.
// Pure over a map of file → its source text, so the rules are tested on small
// made-up trees as well as on the real one.
import { posix } from 'node:path';

/** The layers from the bottom up; a file may import its own layer and those before it. */
export const COUCHES = ['foundation', 'interface', 'documents', 'modules', 'shell'] as const;

const rangCouche = (fichier: string) => COUCHES.indexOf(fichier.split('/')[1] as (typeof COUCHES)[number]);

/** Relative specifiers of every static import and export-from, and of every `import('…')`. */
export function specifiersRelatifs(source: string): string[] {
  const motifs = [/\b(?:import|export)\s[^'";]*?\sfrom\s*['"]([^'"]+)['"]/g, /\bimport\s*['"]([^'"]+)['"]/g, /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g];
  const trouves = motifs.flatMap((motif) => [...source.matchAll(motif)].map((m) => m[1]));
  return trouves.filter((s) => s.startsWith('.'));
}

function resoudre(depuis: string, specifier: string, fichiers: ReadonlySet<string>): string | undefined {
  const base = posix.join(posix.dirname(depuis), specifier);
  return [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find((c) => fichiers.has(c));
}

/** Each file's imports among the given files (paths like "web/shell/main.tsx"). */
export function grapheImports(sources: ReadonlyMap<string, string>): Map<string, string[]> {
  const fichiers = new Set(sources.keys());
  const graphe = new Map<string, string[]>();
  for (const [fichier, source] of sources) {
    const cibles = specifiersRelatifs(source).map((s) => resoudre(fichier, s, fichiers));
    graphe.set(fichier, [...new Set(cibles.filter((c): c is string => c !== undefined))].sort());
  }
  return graphe;
}

/** "source → target" for every import that climbs to a higher layer. */
export function importsMontants(graphe: ReadonlyMap<string, readonly string[]>): string[] {
  const montants: string[] = [];
  for (const [fichier, cibles] of graphe) {
    for (const cible of cibles) if (rangCouche(cible) > rangCouche(fichier)) montants.push(`${fichier} → ${cible}`);
  }
  return montants.sort();
}

/** Test support lives in `essais/` folders; only tests and other support files may import it. */
const estEssai = (fichier: string) => /\.test\.tsx?$/.test(fichier) || fichier.split('/').includes('essais');

/** The database object: only the data layer touches it. */
export const BASE_MAGASIN = 'web/foundation/store/base.ts';

/**
 * Each file outside web/foundation that imports the database object, tests
 * included: they seed and read the store through the data layer's functions and
 * its test support.
 */
export function accesDirectsBase(graphe: ReadonlyMap<string, readonly string[]>): string[] {
  const fautifs = [...graphe].filter(([fichier, cibles]) => !fichier.startsWith('web/foundation/') && cibles.includes(BASE_MAGASIN));
  return fautifs.map(([fichier]) => fichier).sort();
}

const SERVICES = 'web/shell/services/';

/**
 * "source → target" for each import from the shell's services into the rest of the
 * shell (its screens, frame and root); their tests may take the shell's test support.
 */
export function servicesVersEcrans(graphe: ReadonlyMap<string, readonly string[]>): string[] {
  const fautifs: string[] = [];
  for (const [fichier, cibles] of graphe) {
    if (!fichier.startsWith(SERVICES) || estEssai(fichier)) continue;
    for (const cible of cibles) if (cible.startsWith('web/shell/') && !cible.startsWith(SERVICES)) fautifs.push(`${fichier} → ${cible}`);
  }
  return fautifs.sort();
}

/** Every circle, as the sorted list of the files in it (strongly connected parts of two files or more, or a file importing itself). */
export function cercles(graphe: ReadonlyMap<string, readonly string[]>): string[][] {
  let compteur = 0;
  const indice = new Map<string, number>();
  const bas = new Map<string, number>();
  const pile: string[] = [];
  const surPile = new Set<string>();
  const trouves: string[][] = [];
  // Iterative Tarjan: the real tree is deep enough that recursion is best avoided.
  for (const depart of graphe.keys()) {
    if (indice.has(depart)) continue;
    const travail: Array<[string, number]> = [[depart, 0]];
    while (travail.length > 0) {
      const cadre = travail[travail.length - 1];
      const [noeud, suivant] = cadre;
      if (suivant === 0) {
        indice.set(noeud, compteur);
        bas.set(noeud, compteur++);
        pile.push(noeud);
        surPile.add(noeud);
      }
      const voisins = graphe.get(noeud) ?? [];
      if (suivant < voisins.length) {
        cadre[1] = suivant + 1;
        const voisin = voisins[suivant];
        if (!indice.has(voisin)) travail.push([voisin, 0]);
        else if (surPile.has(voisin)) bas.set(noeud, Math.min(bas.get(noeud)!, indice.get(voisin)!));
        continue;
      }
      travail.pop();
      if (travail.length > 0) {
        const parent = travail[travail.length - 1][0];
        bas.set(parent, Math.min(bas.get(parent)!, bas.get(noeud)!));
      }
      if (bas.get(noeud) !== indice.get(noeud)) continue;
      const partie: string[] = [];
      let membre: string;
      do {
        membre = pile.pop()!;
        surPile.delete(membre);
        partie.push(membre);
      } while (membre !== noeud);
      if (partie.length > 1 || voisins.includes(noeud)) trouves.push(partie.sort());
    }
  }
  return trouves.sort((a, b) => a[0].localeCompare(b[0]));
}

const ETAT = 'web/shell/etat/';
const RACINE = 'web/shell/racine/';

/**
 * "source → target" for every import that breaks the shell's own order: its state
 * types (`etat/`) sit at the bottom and import nothing else of the shell; the root
 * component (`racine/`) sits at the top, imported only by the page's entry and by tests.
 */
export function importsHorsOrdreRacine(graphe: ReadonlyMap<string, readonly string[]>): string[] {
  const fautifs: string[] = [];
  for (const [fichier, cibles] of graphe) {
    for (const cible of cibles) {
      const etatQuiMonte = fichier.startsWith(ETAT) && cible.startsWith('web/shell/') && !cible.startsWith(ETAT);
      const versRacine =
        cible.startsWith(RACINE) && !fichier.startsWith(RACINE) && fichier !== 'web/shell/main.tsx' && !estEssai(fichier);
      if (etatQuiMonte || versRacine) fautifs.push(`${fichier} → ${cible}`);
    }
  }
  return fautifs.sort();
}

/** "source → target" for every import of test support from product code. */
export function importsEssaisDepuisProduit(graphe: ReadonlyMap<string, readonly string[]>): string[] {
  const fautifs: string[] = [];
  for (const [fichier, cibles] of graphe) {
    if (estEssai(fichier)) continue;
    for (const cible of cibles) if (cible.split('/').includes('essais')) fautifs.push(`${fichier} → ${cible}`);
  }
  return fautifs.sort();
}
