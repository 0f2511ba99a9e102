// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleVentes } from '../../foundation/modules/ventes';
import type { Compte } from '../../foundation/secrets/compte';
import { ficheReelle, oublierEtatsModules } from '../../modules/essais/fichesModules';
import type { ContexteRacine } from '../etat/contexteRacine';
import { contexteEssai } from '../essais/etatEssai';
import { EcranModuleDeLaRacine } from './brancheModule';

// A collaborator's session as the root holds it, on the account the owner's computer sent.
function contexteCollaborateur(compte: Partial<Compte>): ContexteRacine {
  return contexteEssai(
    {
      modeCollaborateur: true,
      jetonSession: 'jt',
      utilisateurCourant: { id: 'c-1', identifiant: 'moussa', nom_complet: 'Moussa Keita', ...compte } as Compte,
      tablesRecues: { [moduleVentes.table]: [ficheReelle(moduleVentes, { num_bordereau: 'B-1' })] },
    },
    { moduleCourant: moduleVentes },
  );
}

beforeEach(() => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('scrollTo', () => undefined);
});
afterEach(() => {
  cleanup();
  oublierEtatsModules();
  vi.unstubAllGlobals();
});

describe('le module sur la session d’un collaborateur', () => {
  it.each([
    ['sans rôle', {}, false],
    ['au rôle vide', { role: '' }, false],
    ['propriétaire', { role: 'proprietaire' }, true],
  ] as const)('un compte %s : écriture %s', async (_cas, compte, ecrit) => {
    render(<EcranModuleDeLaRacine contexte={contexteCollaborateur(compte as Partial<Compte>)} />);
    const ligne = await screen.findByTestId('ligne-compte');
    expect(ligne.textContent?.endsWith(' · Lecture seule')).toBe(!ecrit);
    expect(screen.queryByRole('button', { name: 'Ajouter Vente agricole' }) !== null).toBe(ecrit);
    expect(screen.queryAllByRole('button', { name: 'Modifier' }).length > 0).toBe(ecrit);
  });
});
