// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { CLE_CONFLITS_EN_ATTENTE } from '../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { declencherRetour } from '../../interface/evenementsRetour';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import { contexteCourant } from '../essais/ecransEssai';
import { baseEssai, compteEssai } from '../essais/racineEssai';
import { CLE_SESSION_UID } from '../racine/demarrage';
import { ModaleConflitsSync } from './ModaleConflitsSync';

vi.mock('../ecrans/ecransBranches', async (reel) => (await import('../essais/ecransEssai')).avecEcransEssai(await reel()));
vi.mock('../ecrans/branchementsAccueil', async (reel) => (await import('../essais/ecransEssai')).avecVuesEssai(await reel()));

const module = modulesMetier[3];
const [premierChamp, deuxiemeChamp] = module.champs;

const enveloppe = (version: number | undefined, autres: Record<string, unknown>) => ({
  id: 'abcdef0123456789',
  op_uuid: `op-${String(version)}`,
  version_enregistrement: version,
  cree_le: '2026-05-01T08:00:00.000Z',
  modifie_le: `2026-05-0${version ?? 1}T08:00:00.000Z`,
  est_exemple: false,
  est_formation: version === 7,
  historique: `${String(version)}a2b3c4d`,
  ...autres,
});

function conflit(n: number, source: ConflitSynchronisation['source'] = 'paquet', table = module.table): ConflitSynchronisation {
  return {
    table,
    id: `abcdef0123456789-${n}`,
    local: enveloppe(3, { [premierChamp.cle]: 'Maïs', [deuxiemeChamp.cle]: 5 }),
    distant: enveloppe(7, { [premierChamp.cle]: 'Maïs', [deuxiemeChamp.cle]: '5', note: 'ajoutée' }),
    source,
  };
}

/** The dialog over a list the test controls, resolving by taking the head off. */
function Banc({ initiaux, resoudre }: { initiaux: ConflitSynchronisation[]; resoudre: (c: ConflitSynchronisation, choix: string) => Promise<void> }) {
  const [conflits, setConflits] = useState(initiaux);
  return (
    <ModaleConflitsSync
      conflits={conflits}
      onResoudre={async (c, choix) => {
        await resoudre(c, choix);
        setConflits((liste) => liste.filter((x) => x !== c));
      }}
      onFermer={vi.fn()}
    />
  );
}

const titre = () => screen.getByRole('heading', { level: 3 }).textContent;
const lignes = () => within(screen.getByRole('table')).getAllByRole('row').slice(1);

afterEach(() => {
  cleanup();
  sessionStorage.clear();
});

describe('ModaleConflitsSync', () => {
  it('ne montre rien sans conflit', () => {
    const { container } = render(<ModaleConflitsSync conflits={[]} onResoudre={vi.fn()} onFermer={vi.fn()} />);
    expect(container.innerHTML).toBe('');
  });

  it('compare champ par champ, sans les clés d’enveloppe, et surligne les textes qui diffèrent', () => {
    render(<ModaleConflitsSync conflits={[conflit(1)]} onResoudre={vi.fn()} onFermer={vi.fn()} />);
    const dialogue = screen.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });
    expect(dialogue.getAttribute('data-testid')).toBe('modal-conflits-sync');
    expect(titre()).toBe('Conflit de synchronisation (1 restant)');
    expect(dialogue.textContent).toContain(`Module : ${module.nom} · Fiche abcdef012345 · Conflit paquet local (.json)`);
    expect(within(dialogue).getAllByRole('columnheader').map((th) => th.textContent)).toEqual([
      'Champ',
      'Ma version locale (v3)',
      'Version distante / Maître (v7)',
    ]);
    expect(lignes().map((tr) => [...tr.children].map((td) => td.textContent))).toEqual([
      [premierChamp.libelle, 'Maïs', 'Maïs'],
      [deuxiemeChamp.libelle, '5', '5'],
      ['note', '—', 'ajoutée'],
    ]);
    expect(lignes().map((tr) => tr.style.fontWeight)).toEqual(['', '', '600']);
  });

  it('montre la table et les clés brutes quand aucun module ne la tient, et le badge Wi-Fi', () => {
    const inconnu = conflit(1, 'wifi', 'table_inconnue');
    render(<ModaleConflitsSync conflits={[{ ...inconnu, local: { id: 'x' }, distant: { id: 'x', [premierChamp.cle]: null } }]} onResoudre={vi.fn()} onFermer={vi.fn()} />);
    expect(screen.getByRole('dialog').textContent).toContain('Module : table_inconnue · Fiche abcdef012345 · Conflit Wi-Fi (HTTP 409)');
    expect(screen.getAllByRole('columnheader').map((th) => th.textContent).slice(1)).toEqual(['Ma version locale (v1)', 'Version distante / Maître (v1)']);
    expect([...lignes()[0].children].map((td) => td.textContent)).toEqual([premierChamp.cle, '—', '—']);
  });

  it.each([
    ['distant', ['Ma version locale (v3)', 'Version distante / Maître (v7, supprimée depuis)'], ['Maïs', '—'], ['600', '600', '']],
    ['local', ['Ma version locale (v3, supprimée depuis)', 'Version distante / Maître (v7)'], ['—', 'Maïs'], ['600', '600', '600']],
  ] as const)('une fiche supprimée depuis côté %s : sa colonne le dit et ne montre plus de valeur', (cote, entetes, premiereLigne, graisses) => {
    render(<ModaleConflitsSync conflits={[{ ...conflit(1), supprimee: cote }]} onResoudre={vi.fn()} onFermer={vi.fn()} />);
    const colonnes = screen.getAllByRole('columnheader');
    expect(colonnes.map((th) => th.textContent).slice(1)).toEqual(entetes);
    expect(colonnes.map((th) => th.hasAttribute('data-supprimee'))).toEqual([false, cote === 'local', cote === 'distant']);
    expect([...lignes()[0].children].map((td) => td.textContent).slice(1)).toEqual(premiereLigne);
    // A value the other side still holds differs from none.
    expect(lignes().map((tr) => tr.style.fontWeight)).toEqual(graisses);
  });

  it('dit ce que la racine rapporte du dernier choix, et rien sinon', () => {
    const { rerender } = render(<ModaleConflitsSync conflits={[conflit(1)]} onResoudre={vi.fn()} onFermer={vi.fn()} />);
    expect(screen.queryByRole('alert')).toBeNull();
    rerender(<ModaleConflitsSync conflits={[conflit(1)]} message="Rôle Lecteur : accès strictement en lecture seule." onResoudre={vi.fn()} onFermer={vi.fn()} />);
    expect(screen.getByRole('alert').textContent).toBe('Rôle Lecteur : accès strictement en lecture seule.');
    expect(screen.getByTestId('conflit-message')).toBe(screen.getByRole('alert'));
    // With the two choices, in the footer that stays in view: below a long comparison it would be out of sight.
    expect(screen.getByRole('alert').parentElement).toBe(screen.getByTestId('conflit-garder-local').parentElement);
  });

  it.each([
    ['conflit-prendre-distant', 'distant'],
    ['conflit-garder-local', 'local'],
  ])('%s résout le premier conflit, désactive les trois boutons pendant l’appel, puis passe au suivant', async (testId, choix) => {
    let terminer: () => void = () => undefined;
    const resoudre = vi.fn(() => new Promise<void>((fin) => (terminer = fin)));
    const liste = [conflit(1), conflit(2), conflit(3)];
    render(<Banc initiaux={liste} resoudre={resoudre} />);
    expect(titre()).toBe('Conflit de synchronisation (3 restants)');
    fireEvent.click(screen.getByTestId(testId));
    expect(resoudre).toHaveBeenCalledWith(liste[0], choix);
    const boutons = ['Reporter', 'Prendre la version distante', 'Garder ma version locale'].map((nom) => screen.getByRole('button', { name: nom }));
    expect(boutons.map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, true, true]);
    fireEvent.click(screen.getByTestId(testId));
    expect(resoudre).toHaveBeenCalledTimes(1);
    await act(async () => terminer());
    expect(titre()).toBe('Conflit de synchronisation (2 restants)');
    expect(boutons.map((b) => (b as HTMLButtonElement).disabled)).toEqual([false, false, false]);
    fireEvent.click(screen.getByTestId(testId));
    await act(async () => terminer());
    expect(titre()).toBe('Conflit de synchronisation (1 restant)');
    expect(resoudre).toHaveBeenLastCalledWith(liste[1], choix);
  });

  it('une résolution qui échoue reste sur le conflit, boutons rendus', async () => {
    render(<Banc initiaux={[conflit(1)]} resoudre={() => Promise.reject(new Error('base'))} />);
    fireEvent.click(screen.getByTestId('conflit-garder-local'));
    await waitFor(() => expect((screen.getByTestId('conflit-garder-local') as HTMLButtonElement).disabled).toBe(false));
    expect(titre()).toBe('Conflit de synchronisation (1 restant)');
  });

  it('« Reporter », pris en premier au clavier, demande la fermeture sans résoudre aucun conflit', () => {
    const onFermer = vi.fn();
    const onResoudre = vi.fn();
    render(<ModaleConflitsSync conflits={[conflit(1), conflit(2)]} onResoudre={onResoudre} onFermer={onFermer} />);
    const reporter = screen.getByRole('button', { name: 'Reporter' });
    expect(document.activeElement).toBe(reporter);
    fireEvent.click(reporter);
    expect(onFermer).toHaveBeenCalledTimes(1);
    expect(onResoudre).not.toHaveBeenCalled();
  });
});

describe('le dialogue dans la racine', () => {
  /** The root on a store that holds `gardes` as its pending conflicts, unlocked unless `verrouille`. */
  async function demarrer(gardes?: ConflitSynchronisation[], verrouille = false) {
    vi.stubGlobal('scrollTo', () => undefined);
    if (!verrouille) sessionStorage.setItem(CLE_SESSION_UID, 'a');
    const base = { ...baseEssai([compteEssai('a')]), meta: async (cle: string) => (cle === CLE_CONFLITS_EN_ATTENTE ? gardes : undefined) };
    render(<ApplicationRacine base={base} />);
    await waitFor(() => expect(screen.queryByText(/^Chargement de/)).toBeNull());
  }

  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['« Reporter »', () => fireEvent.click(screen.getByRole('button', { name: 'Reporter' }))],
    ['Retour', () => act(() => declencherRetour())],
  ])('s’ouvre dès que la liste reçoit des conflits ; %s la reporte sans rien perdre, la ligne la rouvre', async (_cas, reporter) => {
    await demarrer();
    expect(screen.queryByTestId('modal-conflits-sync')).toBeNull();
    expect(screen.queryByTestId('ligne-conflits-en-attente')).toBeNull();
    const conflits = [conflit(1), conflit(2)];
    act(() => contexteCourant().mettreAJour({ conflitsSync: conflits }));
    expect(titre()).toBe('Conflit de synchronisation (2 restants)');
    reporter();
    expect(screen.queryByTestId('modal-conflits-sync')).toBeNull();
    expect(contexteCourant().etat.conflitsSync).toEqual(conflits);
    expect(screen.getByTestId('ecran-accueil')).toBeTruthy();
    const ligne = screen.getByTestId('ligne-conflits-en-attente');
    expect(ligne.textContent).toBe('2 conflits de synchronisation en attente de votre choixChoisir les versions');
    fireEvent.click(within(ligne).getByRole('button', { name: 'Choisir les versions' }));
    expect(titre()).toBe('Conflit de synchronisation (2 restants)');
    expect(screen.queryByTestId('ligne-conflits-en-attente')).toBeNull();
  });

  it('les conflits gardés reviennent au démarrage, après le verrou', async () => {
    await demarrer([conflit(1)], true);
    expect(screen.getByText(/^verrou : /)).toBeTruthy();
    expect(screen.queryByTestId('modal-conflits-sync')).toBeNull();
    act(() => contexteCourant().onConnecte(compteEssai('a')));
    expect(titre()).toBe('Conflit de synchronisation (1 restant)');
  });

  it('les opérations de la racine sont branchées', () => {
    const { operations } = contexteCourant();
    expect([operations.exporterPaquetSync, operations.importerPaquetSync, operations.resoudreConflit].every((op) => typeof op === 'function')).toBe(true);
  });
});
