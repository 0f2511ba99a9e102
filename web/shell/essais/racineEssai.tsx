// Test fixtures of the root: a store of given accounts, and the root started
// on it (with the stand-in screens of ecransEssai.tsx where the test mocks them in).
import { render, screen, waitFor } from '@testing-library/react';
import { expect } from 'vitest';
import type { EntreeJournal } from '../../foundation/journal/entree';
import type { Compte } from '../../foundation/secrets/compte';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import { CLE_SESSION_UID } from '../racine/demarrage';
import type { LecturesBaseLocale } from '../services/demarrage/lecturesBase';
import { temoin } from './ecransEssai';

export { compteEssai } from './compteEssai';

export function baseEssai(comptes: Compte[] = []): LecturesBaseLocale {
  return {
    comptes: async () => comptes,
    parametre: async () => undefined,
    meta: async () => undefined,
    compter: async () => {
      temoin.comptages += 1;
      return {};
    },
    journalRecent: async (nombre) => [{ id: `j${nombre}` } as EntreeJournal],
  };
}

/** Renders the root on the given accounts (and this tab's session) and waits for the start-up. */
export async function demarrerRacine(comptes: Compte[], session?: string) {
  temoin.comptages = 0;
  if (session) sessionStorage.setItem(CLE_SESSION_UID, session);
  render(<ApplicationRacine base={baseEssai(comptes)} />);
  await waitFor(() => expect(screen.queryByText(/^Chargement de/)).toBeNull());
}

export const ecranMontre = () => screen.getByTestId(/^ecran-/).getAttribute('data-testid');
