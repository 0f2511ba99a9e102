// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import type { Orientation } from '../modele/types';
import { SelecteurOrientation } from './SelecteurOrientation';

afterEach(cleanup);

it.each([
  ['liste', false, '(Recommandé : Paysage)'],
  ['fiche', false, '(Recommandé : Portrait)'],
  ['vierge', true, null],
] as const)('%s, compact %s : recommandation %s', (type, compact, recommandation) => {
  const choix: Orientation[] = [];
  render(<SelecteurOrientation valeur="portrait" typeDocument={type} compact={compact} onChange={(o) => choix.push(o)} />);
  const groupe = screen.getByRole('radiogroup', { name: 'Orientation du document A4 (impression et PDF)' });
  expect(groupe.getAttribute('data-testid')).toBe('orientation-selecteur');
  expect(screen.getByTestId('orientation-portrait').getAttribute('aria-checked')).toBe('true');
  expect(screen.getByTestId('orientation-portrait').className).toContain('primaire');
  expect(screen.getByTestId('orientation-landscape').className).not.toContain('primaire');
  expect(groupe.textContent?.includes('Recommandé')).toBe(recommandation !== null);
  if (recommandation) expect(groupe.textContent).toContain(recommandation);
  fireEvent.click(screen.getByRole('radio', { name: 'Paysage' }));
  fireEvent.click(screen.getByRole('radio', { name: 'Portrait' }));
  expect(choix).toEqual(['landscape', 'portrait']);
});
