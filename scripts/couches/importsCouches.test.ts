import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  accesDirectsBase,
  cercles,
  grapheImports,
  importsEssaisDepuisProduit,
  importsHorsOrdreRacine,
  importsMontants,
  servicesVersEcrans,
  specifiersRelatifs,
} from './importsCouches';

const racine = join(__dirname, '..', '..');

/** Every script of the page, by its path from the repository ("web/…"). */
function sourcesWeb(): Map<string, string> {
  const sources = new Map<string, string>();
  const parcourir = (dossier: string) => {
    for (const entree of readdirSync(dossier, { withFileTypes: true })) {
      const chemin = join(dossier, entree.name);
      if (entree.isDirectory()) parcourir(chemin);
      else if (/\.tsx?$/.test(entree.name)) sources.set(relative(racine, chemin).split('\\').join('/'), readFileSync(chemin, 'utf8'));
    }
  };
  parcourir(join(racine, 'web'));
  return sources;
}

describe('the page’s scripts', () => {
  const graphe = grapheImports(sourcesWeb());

  it('are all read, with their imports', () => {
    expect(graphe.get('web/shell/main.tsx')?.length).toBeGreaterThan(0);
    expect(graphe.get('web/interface/evenementsRetour.ts')).toEqual([]);
  });

  it('import no layer above their own', () => {
    expect(importsMontants(graphe)).toEqual([]);
  });

  it('import nothing in a circle', () => {
    expect(cercles(graphe)).toEqual([]);
  });

  it('leave the database object to the data layer', () => {
    expect(accesDirectsBase(graphe)).toEqual([]);
  });

  it('keep the shell’s services below its screens', () => {
    expect(servicesVersEcrans(graphe)).toEqual([]);
  });

  it('keep the shell’s state at its bottom and its root at its top', () => {
    expect(importsHorsOrdreRacine(graphe)).toEqual([]);
  });
});

describe('specifiersRelatifs', () => {
  it.each<[string, string, string[]]>([
    ['a named import', "import { a } from './a';", ['./a']],
    ['a type import over several lines', "import type {\n  A,\n  B,\n} from '../b';", ['../b']],
    ['a re-export', "export { c, type C } from './c';", ['./c']],
    ['a star re-export', "export * from './d';", ['./d']],
    ['an import for its effect', "import './style.css';", ['./style.css']],
    ['a screen loaded on first use', "const e = () => import('./e');", ['./e']],
    ['a package', "import { useState } from 'react';", []],
    ['a word "from" in a string', "const texte = 'import depuis from le fichier';", []],
  ])('%s', (_cas, source, attendus) => {
    expect(specifiersRelatifs(source)).toEqual(attendus);
  });
});

describe('the rules on a small tree', () => {
  const arbre = (fichiers: Record<string, string>) => grapheImports(new Map(Object.entries(fichiers)));

  it('resolve files with or without extension and folders by their index', () => {
    const graphe = arbre({
      'web/shell/a.tsx': "import { b } from './b';\nimport { i } from '../interface';\nimport x from '../../node_modules/x';",
      'web/shell/b.ts': '',
      'web/interface/index.ts': '',
    });
    expect(graphe.get('web/shell/a.tsx')).toEqual(['web/interface/index.ts', 'web/shell/b.ts']);
  });

  it('name each import that climbs a layer, and none that goes down or stays', () => {
    const graphe = arbre({
      'web/foundation/store.ts': "import { icone } from '../interface/icone';",
      'web/interface/icone.tsx': "import { store } from '../foundation/store';",
      'web/documents/page.ts': "import { Cadre } from '../shell/Cadre';\nimport { icone } from '../interface/icone';",
      'web/modules/liste.ts': "import { page } from '../documents/page';\nimport { Cadre } from '../shell/Cadre';",
      'web/shell/Cadre.tsx': "import { liste } from '../modules/liste';",
    });
    expect(importsMontants(graphe)).toEqual([
      'web/documents/page.ts → web/shell/Cadre.tsx',
      'web/foundation/store.ts → web/interface/icone.tsx',
      'web/modules/liste.ts → web/shell/Cadre.tsx',
    ]);
  });

  it('find every circle once, whatever its length, and a file that imports itself', () => {
    const graphe = arbre({
      'web/documents/types.ts': "import type { M } from './metriques';",
      'web/documents/metriques.ts': "import type { T } from './types';",
      'web/shell/a.ts': "import { b } from './b';",
      'web/shell/b.ts': "import { c } from './c';",
      'web/shell/c.ts': "const a = () => import('./a');",
      'web/shell/d.ts': "import { a } from './a';\nexport const d = 1;\nimport { d as e } from './d';",
    });
    expect(cercles(graphe)).toEqual([
      ['web/documents/metriques.ts', 'web/documents/types.ts'],
      ['web/shell/a.ts', 'web/shell/b.ts', 'web/shell/c.ts'],
      ['web/shell/d.ts'],
    ]);
  });

  it('name each file outside the data layer that imports the database object, tests included', () => {
    const graphe = arbre({
      'web/foundation/store/base.ts': '',
      'web/foundation/store/fiches.ts': "import { baseLocale } from './base';",
      'web/modules/liste/chargement.ts': "import { baseLocale } from '../../foundation/store/base';",
      'web/modules/liste/chargement.test.ts': "import { baseLocale } from '../../foundation/store/base';",
      'web/shell/equipe/Ecran.tsx': "import { enregistrerFiche } from '../../foundation/store/fiches';",
      'web/shell/racine/demarrage.ts': "const base = () => import('../../foundation/store/base');",
    });
    expect(accesDirectsBase(graphe)).toEqual([
      'web/modules/liste/chargement.test.ts',
      'web/modules/liste/chargement.ts',
      'web/shell/racine/demarrage.ts',
    ]);
  });

  it('name each import from the shell’s services into its screens, frame or root, and none into services or lower layers', () => {
    const graphe = arbre({
      'web/shell/services/partage/cycle.ts':
        "import { snapshot } from './snapshot';\nimport { lot } from '../../../foundation/lot';\nimport type { Etat } from '../../racine/etat';",
      'web/shell/services/partage/snapshot.ts': "import { invite } from '../equipe/invite';",
      'web/shell/services/equipe/invite.ts': "import { Bouton } from '../../../interface/Bouton';\nimport { cadre } from '../../cadre/cadre';",
      'web/shell/services/equipe/invite.test.ts': "import { compteEssai } from '../../partage/compteEssai';",
      'web/shell/partage/compteEssai.ts': '',
      'web/shell/racine/etat.ts': "import { cycle } from '../services/partage/cycle';",
      'web/shell/cadre/cadre.ts': '',
      'web/foundation/lot.ts': '',
      'web/interface/Bouton.tsx': '',
    });
    expect(servicesVersEcrans(graphe)).toEqual([
      'web/shell/services/equipe/invite.ts → web/shell/cadre/cadre.ts',
      'web/shell/services/partage/cycle.ts → web/shell/racine/etat.ts',
    ]);
  });

  it('name each import out of the shell’s state and each import of the root, but the entry’s and the tests’', () => {
    const graphe = arbre({
      'web/shell/etat/etatRacine.ts': "import type { Cle } from './etatNavigation';\nimport type { Rubrique } from '../parametres/rubrique';\nimport { x } from '../../foundation/x';",
      'web/shell/etat/etatNavigation.ts': '',
      'web/shell/parametres/rubrique.ts': "import type { E } from '../etat/etatRacine';",
      'web/shell/racine/ApplicationRacine.tsx': "import { d } from './demarrage';\nimport { Cadre } from '../cadre/Cadre';",
      'web/shell/racine/demarrage.ts': '',
      'web/shell/cadre/Cadre.tsx': "import { d } from '../racine/demarrage';",
      'web/shell/cadre/Cadre.test.tsx': "import { ApplicationRacine } from '../racine/ApplicationRacine';",
      'web/shell/main.tsx': "import { ApplicationRacine } from './racine/ApplicationRacine';",
      'web/foundation/x.ts': '',
    });
    expect(importsHorsOrdreRacine(graphe)).toEqual([
      'web/shell/cadre/Cadre.tsx → web/shell/racine/demarrage.ts',
      'web/shell/etat/etatRacine.ts → web/shell/parametres/rubrique.ts',
    ]);
  });
});

describe('test support in essais/ folders', () => {
  it('is imported by no product file of the page', () => {
    expect(importsEssaisDepuisProduit(grapheImports(sourcesWeb()))).toEqual([]);
  });

  it('may be imported by tests and by other support files, never by product code', () => {
    const graphe = grapheImports(
      new Map(
        Object.entries({
          'web/foundation/essais/viderBase.ts': "import { base } from '../store/base';",
          'web/foundation/essais/scenarios.ts': "import { viderBase } from './viderBase';",
          'web/foundation/store/base.ts': '',
          'web/foundation/store/base.test.ts': "import { viderBase } from '../essais/viderBase';",
          'web/modules/liste.tsx': "import { viderBase } from '../foundation/essais/viderBase';",
          'web/shell/essais/racine.tsx': "import { liste } from '../../modules/liste';",
        }),
      ),
    );
    expect(importsEssaisDepuisProduit(graphe)).toEqual(['web/modules/liste.tsx → web/foundation/essais/viderBase.ts']);
  });
});
