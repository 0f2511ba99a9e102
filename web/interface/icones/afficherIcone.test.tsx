// @vitest-environment jsdom
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { afficherIcone, sourceIcone } from './afficherIcone';
import { iconesInterface } from './iconesInterface';

afterEach(cleanup);

describe('afficherIcone', () => {
  it.each([
    ['accueil', './icones/accueil.svg'],
    ['accueil.svg', './icones/accueil.svg'],
  ])('%s donne la source %s', (nom, source) => {
    expect(sourceIcone(nom)).toBe(source);
  });

  it('une image décorative de 20 px par défaut, de la taille demandée sinon', () => {
    const { container } = render(
      <>
        {afficherIcone('menu')}
        {afficherIcone('fermer', 15)}
      </>,
    );
    const [defaut, petite] = Array.from(container.querySelectorAll('img'));
    expect([defaut.width, defaut.height, defaut.alt, defaut.getAttribute('aria-hidden'), defaut.className]).toEqual([20, 20, '', 'true', 'talmor-icone']);
    expect([petite.width, petite.height]).toEqual([15, 15]);
  });
});

describe('les 59 icônes', () => {
  const racine = join(__dirname, '..', '..', '..');
  const lucide = join(racine, 'node_modules', 'lucide-static', 'icons');

  it('chacune vient d’un dessin du jeu, sans doublon', () => {
    const noms = Object.values(iconesInterface);
    expect(noms).toHaveLength(59);
    expect(new Set(noms).size).toBe(59);
    const disponibles = new Set(readdirSync(lucide));
    for (const nom of noms) expect(disponibles.has(`${nom}.svg`), nom).toBe(true);
  });

  it('tout nom d’icône écrit dans le code et le catalogue des modules existe', () => {
    const sources = (dossier: string): string[] =>
      readdirSync(dossier, { withFileTypes: true }).flatMap((entree) =>
        entree.isDirectory()
          ? sources(join(dossier, entree.name))
          : /\.tsx?$/.test(entree.name) && !entree.name.includes('.test.')
            ? [readFileSync(join(dossier, entree.name), 'utf8')]
            : [],
      );
    const utilises = new Set(modulesMetier.map((module) => module.icone));
    for (const texte of sources(join(racine, 'web'))) {
      for (const [, nom] of texte.matchAll(/afficherIcone\(\s*'([a-z0-9-]+)'/g)) utilises.add(nom);
    }
    for (const nom of utilises) expect(iconesInterface, nom).toHaveProperty(nom);
  });
});
