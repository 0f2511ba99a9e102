// Reads one built script and lists the syntax, built-ins and regular-expression
// features that the target browsers lack. Pure: the caller reads the files.
// Patterns are also found where they are built at run time (a template or a
// string handed to RegExp), which a lint over regular-expression literals misses.
import ts from 'typescript';
import { navigateursCibles, type Navigateur } from './navigateursCibles';

/** A feature and the first versions that have it; null: none has it yet. */
export interface Fonction {
  nom: string;
  safari: number | null;
  chrome: number | null;
  /** For a built-in, the name a feature test above a use mentions. */
  integree?: string;
}

const f = (nom: string, safari: number | null, chrome: number | null): Fonction => ({ nom, safari, chrome });

/** Marks each built-in of a table with its own name (the member's, for `Objet.membre`). */
const integrees = (table: Record<string, Fonction>): Record<string, Fonction> =>
  Object.fromEntries(Object.entries(table).map(([cle, fonction]) => [cle, { ...fonction, integree: cle.split('.').pop() }]));

const REGARD_ARRIERE = f('regard arrière « (?<= » / « (?<! » dans une expression régulière', 16.4, 62);
const MODIFICATEURS = f('modificateurs « (?i:) » dans une expression régulière', null, 125);
const DRAPEAUX: Record<string, Fonction> = {
  d: f('drapeau « d » d’expression régulière', 15, 90),
  v: f('drapeau « v » d’expression régulière', 17, 112),
};
const CHAMPS_DE_CLASSE = f('champs de classe', 14.1, 72);
const MEMBRES_PRIVES = f('membres privés « # » de classe', 15, 84);
const BLOC_STATIQUE = f('bloc « static {} » de classe', 16.4, 94);
const AWAIT_AU_SOMMET = f('« await » hors de toute fonction', 15, 89);
const DECORATEURS = f('décorateurs', null, null);
const USING = f('déclarations « using »', null, 134);
const ATTRIBUTS_IMPORT = f('attributs d’import « with { … } »', 17.2, 123);

/** Globals referred to by name. */
const GLOBAUX = integrees({
  structuredClone: f('structuredClone()', 15.4, 98),
  WeakRef: f('WeakRef', 14.1, 84),
  FinalizationRegistry: f('FinalizationRegistry', 14.1, 84),
});

/** Static members, as `Objet.membre`. */
const STATIQUES = integrees({
  'Object.hasOwn': f('Object.hasOwn()', 15.4, 93),
  'Object.groupBy': f('Object.groupBy()', 17.4, 117),
  'Map.groupBy': f('Map.groupBy()', 17.4, 117),
  'Promise.withResolvers': f('Promise.withResolvers()', 17.4, 119),
  'Array.fromAsync': f('Array.fromAsync()', 16.4, 121),
  'AbortSignal.timeout': f('AbortSignal.timeout()', 16, 103),
  'AbortSignal.any': f('AbortSignal.any()', 17.4, 116),
  'Intl.Segmenter': f('Intl.Segmenter', 14.1, 87),
  'Intl.ListFormat': f('Intl.ListFormat', 14.1, 72),
  'Intl.DisplayNames': f('Intl.DisplayNames', 14.1, 81),
});

/** Methods called on a value, whatever its name: these names belong to no older API. */
const METHODES = integrees({
  at: f('méthode .at()', 15.4, 92),
  findLast: f('méthode .findLast()', 15.4, 97),
  findLastIndex: f('méthode .findLastIndex()', 15.4, 97),
  toSorted: f('méthode .toSorted()', 16, 110),
  toReversed: f('méthode .toReversed()', 16, 110),
  toSpliced: f('méthode .toSpliced()', 16, 110),
  isWellFormed: f('méthode .isWellFormed()', 16.4, 111),
  toWellFormed: f('méthode .toWellFormed()', 16.4, 111),
  randomUUID: f('crypto.randomUUID()', 15.4, 92),
  isSubsetOf: f('méthode de Set .isSubsetOf()', 17, 122),
  isSupersetOf: f('méthode de Set .isSupersetOf()', 17, 122),
  isDisjointFrom: f('méthode de Set .isDisjointFrom()', 17, 122),
  symmetricDifference: f('méthode de Set .symmetricDifference()', 17, 122),
});

export interface Probleme {
  ligne: number;
  colonne: number;
  fonction: Fonction;
}

/** True when one of the target browsers lacks the feature. */
export function absenteDesCibles(fonction: Fonction): boolean {
  return (Object.keys(navigateursCibles) as Navigateur[]).some((navigateur) => {
    const version = fonction[navigateur];
    return version === null || version > navigateursCibles[navigateur];
  });
}

/** The features a regular expression's source and flags use, as far as the targets care. */
export function fonctionsMotif(source: string, drapeaux = ''): Fonction[] {
  const trouvees = new Set<Fonction>();
  for (const drapeau of drapeaux) if (DRAPEAUX[drapeau]) trouvees.add(DRAPEAUX[drapeau]);
  let dansClasse = false;
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (c === '\\') {
      i++;
      continue;
    }
    if (dansClasse) {
      if (c === ']') dansClasse = false;
    } else if (c === '[') {
      dansClasse = true;
    } else if (c === '(' && source[i + 1] === '?') {
      const suite = source.slice(i + 2);
      if (/^<[=!]/.test(suite)) trouvees.add(REGARD_ARRIERE);
      else if (/^[ims]*(?:-[ims]+)?:/.test(suite) && !suite.startsWith(':')) trouvees.add(MODIFICATEURS);
    }
  }
  return [...trouvees];
}

/** The known text of an expression built from literals, the unknown parts left empty; null when none is known. */
function texteConnu(noeud: ts.Expression): string | null {
  if (ts.isStringLiteral(noeud) || ts.isNoSubstitutionTemplateLiteral(noeud)) return noeud.text;
  if (ts.isTemplateExpression(noeud)) return noeud.head.text + noeud.templateSpans.map((span) => span.literal.text).join('');
  if (ts.isParenthesizedExpression(noeud)) return texteConnu(noeud.expression);
  if (ts.isBinaryExpression(noeud) && noeud.operatorToken.kind === ts.SyntaxKind.PlusToken) {
    const gauche = texteConnu(noeud.left);
    const droite = texteConnu(noeud.right);
    return gauche === null && droite === null ? null : (gauche ?? '') + (droite ?? '');
  }
  return null;
}

const estRegExp = (noeud: ts.Expression) =>
  (ts.isIdentifier(noeud) && noeud.text === 'RegExp') || (ts.isPropertyAccessExpression(noeud) && noeud.name.text === 'RegExp');

/**
 * A use the code tests for first is no fault: `typeof X`, `X || repli`, or a
 * condition naming the feature above it (`typeof WeakRef < "u" && new WeakRef(…)`),
 * even around a function that uses it: that function exists only where the test passed.
 */
function verifieeAvant(noeud: ts.Node, mot: string, source: ts.SourceFile): boolean {
  const nomme = (condition: ts.Node) => condition.getText(source).includes(mot);
  let enfant: ts.Node = noeud;
  for (let parent = noeud.parent; parent; enfant = parent, parent = parent.parent) {
    if (ts.isTypeOfExpression(parent)) return true;
    if (ts.isBinaryExpression(parent)) {
      const operateur = parent.operatorToken.kind;
      const repli = operateur === ts.SyntaxKind.BarBarToken || operateur === ts.SyntaxKind.QuestionQuestionToken;
      if (repli && parent.left === enfant) return true;
      if (operateur === ts.SyntaxKind.AmpersandAmpersandToken && parent.right === enfant && nomme(parent.left)) return true;
    }
    if (ts.isIfStatement(parent) && enfant !== parent.expression && nomme(parent.expression)) return true;
    if (ts.isConditionalExpression(parent) && enfant !== parent.condition && nomme(parent.condition)) return true;
  }
  return false;
}

/** True for text that is part of the pattern handed to a RegExp call, which is checked as a whole. */
function dansMotifRegExp(noeud: ts.Node): boolean {
  let parent = noeud.parent;
  while (parent && (ts.isTemplateExpression(parent) || ts.isTemplateSpan(parent) || ts.isParenthesizedExpression(parent) || ts.isBinaryExpression(parent))) {
    parent = parent.parent;
  }
  return !!parent && (ts.isNewExpression(parent) || ts.isCallExpression(parent)) && estRegExp(parent.expression);
}

/** A name that means the global: alone, or as a member of the global object (`globalThis.WeakRef`). */
function estGlobal(noeud: ts.Identifier): boolean {
  const parent = noeud.parent;
  if (!ts.isPropertyAccessExpression(parent) || parent.expression === noeud) return true;
  return ts.isIdentifier(parent.expression) && ['globalThis', 'window', 'self'].includes(parent.expression.text);
}

function dansUneFonction(noeud: ts.Node): boolean {
  for (let parent = noeud.parent; parent; parent = parent.parent) if (ts.isFunctionLike(parent)) return true;
  return false;
}

/** What of `code` (one built script) the target browsers lack, in the order met. */
export function analyserScript(code: string, nomFichier = 'script.js'): Probleme[] {
  const source = ts.createSourceFile(nomFichier, code, ts.ScriptTarget.Latest, true, ts.ScriptKind.JS);
  const problemes: Probleme[] = [];
  const vus = new Set<string>();
  const noter = (noeud: ts.Node, fonction: Fonction) => {
    if (!absenteDesCibles(fonction)) return;
    if (fonction.integree && verifieeAvant(noeud, fonction.integree, source)) return;
    const { line, character } = source.getLineAndCharacterOfPosition(noeud.getStart(source));
    const cle = `${line}:${character}:${fonction.nom}`;
    if (vus.has(cle)) return;
    vus.add(cle);
    problemes.push({ ligne: line + 1, colonne: character + 1, fonction });
  };

  const visiter = (noeud: ts.Node): void => {
    if (ts.isRegularExpressionLiteral(noeud)) {
      const fin = noeud.text.lastIndexOf('/');
      for (const fonction of fonctionsMotif(noeud.text.slice(1, fin), noeud.text.slice(fin + 1))) noter(noeud, fonction);
    } else if ((ts.isNewExpression(noeud) || ts.isCallExpression(noeud)) && estRegExp(noeud.expression)) {
      const [motif, drapeaux] = noeud.arguments ?? [];
      const texte = motif ? texteConnu(motif) : null;
      const texteDrapeaux = drapeaux ? texteConnu(drapeaux) : null;
      for (const fonction of fonctionsMotif(texte ?? '', texteDrapeaux ?? '')) noter(noeud, fonction);
    } else if (ts.isStringLiteral(noeud) || ts.isNoSubstitutionTemplateLiteral(noeud) || ts.isTemplateHead(noeud) || ts.isTemplateMiddle(noeud) || ts.isTemplateTail(noeud)) {
      // A look-behind kept in a string reaches RegExp some other way: still refused.
      if (!dansMotifRegExp(noeud) && fonctionsMotif(noeud.text).includes(REGARD_ARRIERE)) noter(noeud, REGARD_ARRIERE);
    } else if (ts.isPropertyDeclaration(noeud) && ts.isClassLike(noeud.parent)) {
      noter(noeud, CHAMPS_DE_CLASSE);
    } else if (ts.isPrivateIdentifier(noeud)) {
      noter(noeud, MEMBRES_PRIVES);
    } else if (ts.isClassStaticBlockDeclaration(noeud)) {
      noter(noeud, BLOC_STATIQUE);
    } else if ((ts.isAwaitExpression(noeud) || (ts.isForOfStatement(noeud) && noeud.awaitModifier)) && !dansUneFonction(noeud)) {
      noter(noeud, AWAIT_AU_SOMMET);
    } else if (ts.isDecorator(noeud)) {
      noter(noeud, DECORATEURS);
    } else if (ts.isVariableDeclarationList(noeud) && noeud.flags & ts.NodeFlags.Using) {
      noter(noeud, USING);
    } else if (ts.isImportAttributes(noeud)) {
      noter(noeud, ATTRIBUTS_IMPORT);
    } else if (ts.isIdentifier(noeud) && Object.hasOwn(GLOBAUX, noeud.text) && estGlobal(noeud)) {
      noter(noeud, GLOBAUX[noeud.text]);
    } else if (ts.isPropertyAccessExpression(noeud)) {
      const nomStatique = ts.isIdentifier(noeud.expression) ? `${noeud.expression.text}.${noeud.name.text}` : '';
      if (Object.hasOwn(STATIQUES, nomStatique)) noter(noeud, STATIQUES[nomStatique]);
      else if (Object.hasOwn(METHODES, noeud.name.text) && ts.isCallExpression(noeud.parent) && noeud.parent.expression === noeud) {
        noter(noeud.name, METHODES[noeud.name.text]);
      }
    }
    ts.forEachChild(noeud, visiter);
  };
  visiter(source);
  return problemes;
}
