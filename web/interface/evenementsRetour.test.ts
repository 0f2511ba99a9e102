// @vitest-environment jsdom
import { expect, it } from 'vitest';
import { declencherRetour, EVENEMENT_RETOUR } from './evenementsRetour';

it('declencherRetour envoie un talmor-back non annulable, sans détail', () => {
  const recus: Event[] = [];
  const ecouteur = (e: Event) => recus.push(e);
  window.addEventListener(EVENEMENT_RETOUR, ecouteur);
  declencherRetour();
  window.removeEventListener(EVENEMENT_RETOUR, ecouteur);
  expect(recus).toHaveLength(1);
  expect(recus[0].cancelable).toBe(false);
  expect(recus[0]).not.toHaveProperty('detail');
});

