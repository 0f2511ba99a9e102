// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { BoutonFichier } from './BoutonFichier';

afterEach(cleanup);

it.each(['Enter', ' '])('la touche « %s » ouvre le sélecteur de fichier ; les autres non', (touche) => {
  render(
    <BoutonFichier accept="image/png" testId="choix" onChange={() => undefined}>
      Importer mon logo
    </BoutonFichier>,
  );
  const bouton = screen.getByRole('button', { name: 'Importer mon logo' });
  expect(bouton.tabIndex).toBe(0);
  const ouvrir = vi.spyOn(screen.getByTestId('choix') as HTMLInputElement, 'click');
  fireEvent.keyDown(bouton, { key: 'a' });
  expect(ouvrir).not.toHaveBeenCalled();
  fireEvent.keyDown(bouton, { key: touche });
  expect(ouvrir).toHaveBeenCalledTimes(1);
});
