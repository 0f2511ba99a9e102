import 'fake-indexeddb/auto';
import { expect, test } from 'vitest';
import { scenariosStockage } from '../essais/scenariosStockage';

// The same scenarios run in Chromium (e2e/store.e2e.test.ts).
test.each(scenariosStockage)('$nom', async ({ executer }) => {
  const { obtenu, attendu } = await executer();
  expect(obtenu).toEqual(attendu);
});
