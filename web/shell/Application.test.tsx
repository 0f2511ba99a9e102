// @vitest-environment jsdom
import { afterEach, expect, test } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { Application } from './Application';

afterEach(cleanup);

test("la page montre le nom du produit", () => {
  render(<Application />);
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('TALMOR Terres Vives Pro');
});
