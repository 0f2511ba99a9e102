import { describe, expect, it } from 'vitest';
import { analyserScript } from './analyseScript';

const REGARD_ARRIERE = 'regard arrière « (?<= » / « (?<! » dans une expression régulière';
const noms = (code: string) => analyserScript(code).map((probleme) => probleme.fonction.nom);

describe('analyserScript', () => {
  it('finds the look-behind that a minified bundle builds in a template at load', () => {
    // How the form's label test stood in the bundle that left older iPhones on a blank page.
    const code = 'function Mo(e){return new RegExp(`(?<![\\\\p{L}\\\\d_])(?:${e})(?![\\\\p{L}\\\\d_])`,"iu")}const Ag=Mo("âge|age");';
    expect(analyserScript(code)).toEqual([
      { ligne: 1, colonne: 23, fonction: expect.objectContaining({ nom: REGARD_ARRIERE }) },
    ]);
  });

  // Small built scripts and what the check says of each, by kind of feature.
  const cas: Record<string, Array<[string, string, string[]]>> = {
    'regular expressions': [
      ['a look-behind in a literal', 'const r=/(?<=a)b/;', [REGARD_ARRIERE]],
      ['a look-behind in a string handed over later', 'const s="(?<!x)y";const r=new RegExp(s);', [REGARD_ARRIERE]],
      ['a look-behind built by concatenation', 'const r=RegExp("(?<"+"!x)"+y);', [REGARD_ARRIERE]],
      ['an escaped parenthesis before "?<="', 'const r=/\\(?<=/;', []],
      ['"(?<=" inside a character class', 'const r=/[(?<=]/;', []],
      ['a named group', 'const r=/(?<jour>\\d+)/u;', []],
      ['a look-ahead and a plain group', 'const r=/(?:a)(?=b)(?!c)/;', []],
      ['the "d" flag', 'const r=/a/d;', ['drapeau « d » d’expression régulière']],
      ['the "v" flag given to RegExp', 'const r=new RegExp("a","v");', ['drapeau « v » d’expression régulière']],
      ['inline modifiers', 'const r=new RegExp("(?i:a)b");', ['modificateurs « (?i:) » dans une expression régulière']],
      ['unicode properties with "u"', 'const r=/\\p{L}/iu;', []],
    ],
    syntax: [
      ['a class field', 'class A{x=1}', ['champs de classe']],
      ['a private member', 'class A{#x(){}}', ['membres privés « # » de classe']],
      ['a static block', 'class A{static{}}', ['bloc « static {} » de classe']],
      ['a top-level await', 'await f();', ['« await » hors de toute fonction']],
      ['an await inside an async function', 'async function g(){await f()}', []],
      ['what the targets have: ?., ??, ??=, BigInt, numeric separators', 'a??=b?.c??1_000n;', []],
    ],
    'built-ins': [
      ['.at() called', 'const d=l.at(-1);', ['méthode .at()']],
      ['a property merely named "at"', 'const d=l.at;', []],
      ['Object.hasOwn', 'Object.hasOwn(o,"a");', ['Object.hasOwn()']],
      ['structuredClone', 'const c=structuredClone(o);', ['structuredClone()']],
      ['crypto.randomUUID', 'const i=crypto.randomUUID();', ['crypto.randomUUID()']],
      ['a member of the same name as a global', 'o.structuredClone=1;', []],
      ['a global reached through globalThis', 'const w=new globalThis.WeakRef(o);', ['WeakRef']],
      ['guarded by typeof in a conditional', 'const c=typeof structuredClone<"u"?structuredClone(o):j(o);', []],
      ['with a fallback after ||', 'const h=Object.hasOwn||function(o,c){return 1};', []],
      ['in a function made under a feature test', 'if(typeof WeakRef<"u"){var m=function(o){return new WeakRef(o)}}', []],
      ['behind a test of something else', 'if(typeof Map<"u"){var w=new WeakRef(o)}', ['WeakRef']],
    ],
  };

  describe.each(Object.entries(cas))('%s', (_genre, table) => {
    it.each(table)('%s', (_cas, code, attendus) => {
      expect(noms(code)).toEqual(attendus);
    });
  });
});
