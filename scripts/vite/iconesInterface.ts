// Vite plug-in: the interface icons, copied from the Lucide set under the
// names the screens use, with the set's licence beside them. The build writes
// them into icones/; the development server answers them from the package.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';
import { iconesInterface } from '../../web/interface/icones/iconesInterface';

const dossierLucide = dirname(createRequire(import.meta.url).resolve('lucide-static/package.json'));
export const NOM_LICENCE = 'LICENCE-lucide.txt';

/** One icon's SVG as served: the set's drawing without its class names. */
export function svgIcone(nom: string): string | null {
  const source = iconesInterface[nom];
  if (!source) return null;
  return readFileSync(join(dossierLucide, 'icons', `${source}.svg`), 'utf8').replace(/\s*class="[^"]*"/, '');
}

function licence(): string {
  return readFileSync(join(dossierLucide, 'LICENSE'), 'utf8');
}

export function iconesInterfacePlugin(): Plugin {
  return {
    name: 'talmor-icones-interface',
    configureServer(serveur) {
      serveur.middlewares.use('/icones/', (requete, reponse, suite) => {
        const nom = decodeURIComponent((requete.url ?? '').replace(/^\//, '').split('?')[0]);
        const svg = nom.endsWith('.svg') ? svgIcone(nom.slice(0, -4)) : null;
        if (svg) {
          reponse.setHeader('Content-Type', 'image/svg+xml');
          reponse.end(svg);
        } else if (nom === NOM_LICENCE) {
          reponse.setHeader('Content-Type', 'text/plain; charset=utf-8');
          reponse.end(licence());
        } else {
          suite();
        }
      });
    },
    generateBundle() {
      for (const nom of Object.keys(iconesInterface)) {
        this.emitFile({ type: 'asset', fileName: `icones/${nom}.svg`, source: svgIcone(nom) ?? '' });
      }
      this.emitFile({ type: 'asset', fileName: `icones/${NOM_LICENCE}`, source: licence() });
    },
  };
}
