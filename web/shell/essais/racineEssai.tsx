// Test fixtures of the root: every screen plugged in as a bare section that
// hands the test the root's context, and a store of given accounts.
import { render, screen, waitFor } from '@testing-library/react';
import { expect } from 'vitest';
import type { EntreeJournal } from '../../foundation/journal/entree';
import type { Compte } from '../../foundation/secrets/compte';
import type { EcransBranches, VuesBranchees } from '../ecrans/branchement';
import { clesEcrans } from '../navigation/registreEcrans';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import type { ContexteRacine } from '../racine/contexteRacine';
import { CLE_SESSION_UID, type LecturesBaseLocale } from '../racine/demarrage';

export { compteEssai } from './compteEssai';

/** The root's context as the last screen drawn received it. */
export const temoin: { contexte: ContexteRacine | null; comptages: number } = { contexte: null, comptages: 0 };
export const contexteCourant = () => temoin.contexte as ContexteRacine;

export const ecransEssai: EcransBranches = Object.fromEntries(
  clesEcrans.map((cle) => [
    cle,
    {
      rendre: (ctx: ContexteRacine) => {
        temoin.contexte = ctx;
        return <section data-testid={`ecran-${cle}`}>{cle === 'module' ? ctx.moduleCourant.id : cle}</section>;
      },
    },
  ]),
);

export const vuesEssai: VuesBranchees = {
  assistantInitialisation: (ctx) => {
    temoin.contexte = ctx;
    return <p>assistant</p>;
  },
  deverrouillage: (ctx) => {
    temoin.contexte = ctx;
    return <p>verrou : {ctx.etat.raisonVerrouillage}</p>;
  },
};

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
export async function demarrerRacine(comptes: Compte[], session?: string, ecrans: EcransBranches = ecransEssai) {
  temoin.comptages = 0;
  if (session) sessionStorage.setItem(CLE_SESSION_UID, session);
  render(<ApplicationRacine ecrans={ecrans} vues={vuesEssai} base={baseEssai(comptes)} />);
  await waitFor(() => expect(screen.queryByText(/^Chargement de/)).toBeNull());
}

export const ecranMontre = () => screen.getByTestId(/^ecran-/).getAttribute('data-testid');
