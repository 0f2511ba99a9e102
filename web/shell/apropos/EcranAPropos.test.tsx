// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { configApplication } from '../../foundation/configuration/configApplication';
import { nomResponsableEditeur, sloganEditeur, telephoneSupport } from '../../foundation/configuration/editeur';
import { EcranAPropos, portailEditeur } from './EcranAPropos';

afterEach(cleanup);

it('nomme l’application, sa version (la même partout), sa finalité et les coordonnées', () => {
  render(<EcranAPropos />);
  const ecran = screen.getByTestId('ecran-apropos');
  expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('À propos — TALMOR Terres Vives Pro');
  expect(ecran.textContent).toContain('Version publique 2.2.0');
  expect(ecran.textContent).toContain('Version publique : 2.2.0');
  expect(ecran.textContent).toContain(configApplication.finalite);
  expect(ecran.textContent).toContain(`Assistance officielle TALMOR (WhatsApp) : ${telephoneSupport}`);
  expect(ecran.textContent).toContain(`Portail officiel : ${portailEditeur}`);
  expect(screen.getByAltText('Logo HDR TALMOR Terres Vives Pro')).toBeTruthy();
  expect(screen.getByAltText('Logo officiel TALMOR')).toBeTruthy();
});

it('montre le bloc de l’éditeur signé et tamponné', () => {
  render(<EcranAPropos />);
  const bloc = screen.getByTestId('bloc-editeur');
  expect(bloc.textContent).toContain('Éditeur officiel');
  expect(bloc.textContent).toContain(sloganEditeur);
  expect(bloc.textContent).toContain('POUR TALMOR');
  expect(bloc.textContent).toContain('Le Manager');
  expect(bloc.textContent).toContain(nomResponsableEditeur);
  expect(screen.getByAltText('Signature officielle du Manager TALMOR')).toBeTruthy();
  expect(screen.getByAltText('Cachet circulaire officiel TALMOR')).toBeTruthy();
});

it('le bouton des mises à jour n’existe que s’il est donné (poste patron)', () => {
  const { rerender } = render(<EcranAPropos />);
  expect(screen.queryByTestId('btn-apropos-mises-a-jour')).toBeNull();
  const onOuvrirMisesAJour = vi.fn();
  rerender(<EcranAPropos onOuvrirMisesAJour={onOuvrirMisesAJour} />);
  fireEvent.click(screen.getByTestId('btn-apropos-mises-a-jour'));
  expect(onOuvrirMisesAJour).toHaveBeenCalledOnce();
  expect(screen.getByTestId('btn-apropos-mises-a-jour').textContent).toBe('Mises à jour & Nouveautés');
});

it('en thème sombre, le bloc de l’éditeur reste blanc à texte foncé', () => {
  document.documentElement.setAttribute('data-theme', 'sombre');
  render(<EcranAPropos />);
  const bloc = screen.getByTestId('bloc-editeur');
  expect(bloc.style.background).toBe('rgb(255, 255, 255)');
  expect(bloc.style.color).toBe('rgb(17, 19, 24)');
  document.documentElement.setAttribute('data-theme', 'clair');
});
