// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { messageExpiration, type CauseExpiration } from './inactivite';
import { useSurveillanceInactivite } from './surveillerInactivite';

const MINUTE = 60_000;

function visibilite(etat: 'hidden' | 'visible') {
  Object.defineProperty(document, 'visibilityState', { configurable: true, value: etat });
  document.dispatchEvent(new Event('visibilitychange'));
}

function surveiller(collaborateur: boolean, actif = true) {
  const onExpiration = vi.fn<(cause: CauseExpiration) => void>();
  const rendu = renderHook(
    ({ actif: enCours, cle }) => {
      const derniereActivite = useRef(Date.now());
      const masqueDepuis = useRef<number | null>(null);
      useSurveillanceInactivite({ actif: enCours, collaborateur, cleSession: cle, derniereActivite, masqueDepuis, onExpiration });
    },
    { initialProps: { actif, cle: 'awa' } },
  );
  return { onExpiration, rendu };
}

const avancer = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
  visibilite('visible');
});
afterEach(() => vi.useRealTimers());

describe("poste patron : 15 minutes", () => {
  it('rien avant 15 minutes ; le verrou vient au premier tic à 15 minutes ou après', () => {
    const { onExpiration } = surveiller(false);
    avancer(15 * MINUTE - 15_001);
    expect(onExpiration).not.toHaveBeenCalled();
    avancer(15_001);
    expect(onExpiration.mock.calls).toEqual([['inactivite']]);
  });

  it("une touche ou un appui repousse l'échéance ; un mouvement de souris non", () => {
    const { onExpiration } = surveiller(false);
    avancer(10 * MINUTE);
    act(() => {
      window.dispatchEvent(new Event('keydown'));
      window.dispatchEvent(new Event('pointermove'));
    });
    avancer(10 * MINUTE);
    expect(onExpiration).not.toHaveBeenCalled();
    act(() => window.dispatchEvent(new Event('pointerdown')));
    avancer(15 * MINUTE - 15_000);
    expect(onExpiration).not.toHaveBeenCalled();
    avancer(15_000);
    expect(onExpiration).toHaveBeenCalledWith('inactivite');
  });

  it("vingt minutes en arrière-plan : verrou dès le retour, avec la phrase de l'arrière-plan", () => {
    const { onExpiration } = surveiller(false);
    visibilite('hidden');
    // The browser held back the timers while the page was hidden.
    vi.setSystemTime(Date.now() + 20 * MINUTE);
    act(() => visibilite('visible'));
    expect(onExpiration.mock.calls).toEqual([['arriere_plan']]);
  });

  it('six minutes sans activité puis dix masquées : pas au retour, mais au tic suivant', () => {
    const { onExpiration } = surveiller(false);
    avancer(6 * MINUTE);
    visibilite('hidden');
    vi.setSystemTime(Date.now() + 10 * MINUTE);
    act(() => visibilite('visible'));
    expect(onExpiration).not.toHaveBeenCalled();
    avancer(15_000);
    expect(onExpiration.mock.calls).toEqual([['inactivite']]);
  });

  it("sans utilisateur ou verrouillée, rien ne tourne ; le démontage arrête tout", () => {
    const { onExpiration, rendu } = surveiller(false, false);
    avancer(30 * MINUTE);
    expect(onExpiration).not.toHaveBeenCalled();
    rendu.rerender({ actif: true, cle: 'awa' });
    rendu.unmount();
    avancer(30 * MINUTE);
    expect(onExpiration).not.toHaveBeenCalled();
  });
});

describe('collaborateur : 5 minutes', () => {
  it('expire au premier tic à 5 minutes ou après', () => {
    const { onExpiration } = surveiller(true);
    avancer(5 * MINUTE - 1);
    expect(onExpiration).not.toHaveBeenCalled();
    avancer(15_000);
    expect(onExpiration).toHaveBeenCalledWith('inactivite');
  });

  it('six minutes en arrière-plan ferment la session au retour ; quatre non', () => {
    const { onExpiration } = surveiller(true);
    visibilite('hidden');
    vi.setSystemTime(Date.now() + 4 * MINUTE);
    act(() => visibilite('visible'));
    expect(onExpiration).not.toHaveBeenCalled();
    visibilite('hidden');
    vi.setSystemTime(Date.now() + 6 * MINUTE);
    act(() => visibilite('visible'));
    expect(onExpiration.mock.calls).toEqual([['arriere_plan']]);
  });
});

it.each([
  ['inactivite', false, "Verrouillage automatique après 15 minutes d'inactivité."],
  ['arriere_plan', false, 'Verrouillage automatique après 15 minutes en arrière-plan.'],
  ['inactivite', true, "Session Wi-Fi expirée après 5 minutes d'inactivité."],
  ['arriere_plan', true, "Session Wi-Fi fermée après 5 minutes d'inactivité."],
] as const)('message pour %s (collaborateur %s)', (cause, collaborateur, texte) => {
  expect(messageExpiration(cause, collaborateur)).toBe(texte);
});
