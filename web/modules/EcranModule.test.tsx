// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../foundation/modules/catalogue';
import { moduleVentes } from '../foundation/modules/ventes';
import type { DescripteurModule, FicheModule } from '../foundation/modules/types';
import * as fiches from '../foundation/store/fiches';
import { lireFichesTable, placerFiches } from '../foundation/store/fichesBrutes';
import { viderBase } from '../foundation/essais/viderBase';
import { structureParDefaut } from '../foundation/store/types';
import { EcranModule } from './EcranModule';
import { exemplesDuModule, ficheReelle, oublierEtatsModules } from './essais/fichesModules';
import type { DemandeEcriture, ProprietesEcranModule, ResultatEcriture } from './types';

const nbsp = '\u00a0';

function proprietes(config: DescripteurModule = moduleVentes, autres: Partial<ProprietesEcranModule> = {}): ProprietesEcranModule {
  return { config, utilisateur: 'awa', role: 'proprietaire', devise: 'FCFA', structure: structureParDefaut, modeFormation: false, ...autres };
}

async function stocker(config: DescripteurModule, fiches: FicheModule[]) {
  await placerFiches(config.table, fiches);
}

async function ouvrir(props: ProprietesEcranModule) {
  const rendu = render(<EcranModule {...props} />);
  await waitFor(() => expect(screen.queryByText('Chargement des données locales...')).toBeNull());
  return rendu;
}

function lignes(): HTMLElement[] {
  return screen.queryAllByRole('row').slice(1).filter((ligne) => !ligne.classList.contains('talmor-table-total-row'));
}

function premieresCellules(): string[] {
  return lignes().map((ligne) => within(ligne).getAllByRole('cell')[1].textContent ?? '');
}

// jsdom draws nothing: returning to the list scrolls a window that has no layout.
window.scrollTo = () => undefined;

beforeEach(async () => {
  await viderBase();
  window.innerWidth = 1366;
});

afterEach(() => {
  cleanup();
  oublierEtatsModules();
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('chaque module du catalogue', () => {
  it.each(modulesMetier.map((module) => [module.id, module] as const))('%s montre ses exemples, ses indicateurs et sa ligne de compte', async (_id, module) => {
    await stocker(module, exemplesDuModule(module));
    await ouvrir(proprietes(module));
    expect(screen.getByRole('heading', { name: module.nom })).toBeTruthy();
    expect(screen.getByTestId('ligne-compte').textContent).toBe(`${module.exemples.length} éléments (exemples)`);
    expect(lignes()).toHaveLength(module.exemples.length);
    expect(document.querySelectorAll('.talmor-kpi-grid .talmor-card')).toHaveLength(module.indicateurs.length);
    expect(screen.getAllByText('EXEMPLE')).toHaveLength(module.exemples.length);
  });
});

describe('liste des ventes', () => {
  beforeEach(async () => {
    await stocker(moduleVentes, exemplesDuModule(moduleVentes));
  });

  it('trie d’abord par date décroissante, puis un clic inverse et un autre en-tête trie en croissant', async () => {
    await ouvrir(proprietes());
    expect(premieresCellules()).toEqual(['EXEMPLEVAG-2026-093', 'EXEMPLEVAG-2026-092', 'EXEMPLEVAG-2026-091']);
    const date = screen.getByRole('columnheader', { name: /Date d'enlèvement/ });
    expect(date.textContent).toBe("Date d'enlèvement [Z-A]");
    fireEvent.click(date);
    expect(date.textContent).toBe("Date d'enlèvement [A-Z]");
    expect(premieresCellules()[0]).toBe('EXEMPLEVAG-2026-091');
    fireEvent.click(screen.getByRole('columnheader', { name: /Somme encaissée/ }));
    expect(premieresCellules()).toEqual(['EXEMPLEVAG-2026-092', 'EXEMPLEVAG-2026-091', 'EXEMPLEVAG-2026-093']);
  });

  it('la recherche sans accents et le filtre de statut réduisent la liste, les indicateurs et le compte', async () => {
    await ouvrir(proprietes());
    fireEvent.change(screen.getByRole('searchbox', { name: `Rechercher dans ${moduleVentes.nom}` }), { target: { value: 'PROVENDERIE' } });
    expect(premieresCellules()).toEqual(['EXEMPLEVAG-2026-092']);
    expect(screen.getByTestId('ligne-compte').textContent).toBe('1 élément (exemples)');
    expect(screen.getByText('Total encaissé').nextElementSibling?.textContent).toBe(`600${nbsp}000 FCFA`);
    fireEvent.change(screen.getByRole('combobox', { name: 'Filtrer par statut' }), { target: { value: "Soldé à l'enlèvement" } });
    expect(screen.getByText('Aucun résultat ne correspond à votre recherche ou à vos filtres.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Effacer les filtres' }));
    expect(lignes()).toHaveLength(3);
    expect((screen.getByRole('searchbox') as HTMLInputElement).value).toBe('');
  });

  it('la recherche, le filtre et le tri reviennent quand le module s’ouvre à nouveau', async () => {
    const { unmount } = await ouvrir(proprietes());
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'vag-2026-09' } });
    fireEvent.change(screen.getByRole('combobox', { name: 'Filtrer par statut' }), { target: { value: 'Avance chargement reçue' } });
    fireEvent.click(screen.getByRole('columnheader', { name: /Somme encaissée/ }));
    unmount();
    await ouvrir(proprietes());
    expect((screen.getByRole('searchbox') as HTMLInputElement).value).toBe('vag-2026-09');
    expect((screen.getByRole('combobox', { name: 'Filtrer par statut' }) as HTMLSelectElement).value).toBe('Avance chargement reçue');
    expect(screen.getByRole('columnheader', { name: /Somme encaissée/ }).textContent).toBe('Somme encaissée [A-Z]');
  });

  it('la sélection survit à la recherche ; la suppression groupée compte aussi les fiches masquées', async () => {
    const onDonneesModifiees = vi.fn();
    await ouvrir(proprietes(moduleVentes, { onDonneesModifiees }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tout sélectionner' }));
    expect(screen.getByRole('button', { name: 'Supprimer (3)' })).toBeTruthy();
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '092' } });
    expect((screen.getByRole('checkbox', { name: 'Tout sélectionner' }) as HTMLInputElement).checked).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (3)' }));
    const modale = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    expect(modale.textContent).toContain(
      'Voulez-vous supprimer définitivement 3 élément(s) sélectionné(s), dont 2 masqué(s) par la recherche ou le filtre ?',
    );
    fireEvent.click(within(modale).getByRole('button', { name: 'Confirmer la suppression' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('3 élément(s) supprimé(s) définitivement.'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByTestId('barre-selection')).toBeNull();
    expect((await lireFichesTable(moduleVentes.table)).length).toBe(0);
    expect(onDonneesModifiees).toHaveBeenCalledTimes(1);
    expect(screen.getByText(`Aucun élément enregistré dans ${moduleVentes.nom}.`)).toBeTruthy();
  });

  it('« Tout sélectionner » est coché quand deux ids cachés égalent deux fiches visibles, et le décocher vide la sélection', async () => {
    await stocker(moduleVentes, [ficheReelle(moduleVentes, { num_bordereau: 'R-1', observations: 'suite du VAG-2026-093' })]);
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner VAG-2026-091' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner VAG-2026-092' }));
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '093' } });
    expect(lignes()).toHaveLength(2);
    const tout = screen.getByRole('checkbox', { name: 'Tout sélectionner' }) as HTMLInputElement;
    expect(tout.checked).toBe(true);
    fireEvent.click(tout);
    expect(screen.queryByTestId('barre-selection')).toBeNull();
  });

  it('Annuler ferme la confirmation sans rien supprimer ; Retour ferme d’abord le tiroir d’outils', async () => {
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner VAG-2026-091' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (1)' }));
    fireEvent.click(screen.getByRole('button', { name: /Outils/ }));
    const retour = () => {
      const evenement = new Event('talmor-back-module', { cancelable: true });
      act(() => {
        window.dispatchEvent(evenement);
      });
      return evenement.defaultPrevented;
    };
    expect(retour()).toBe(true);
    expect(screen.getByRole('button', { name: /Outils/ }).getAttribute('aria-expanded')).toBe('false');
    expect(screen.getByRole('dialog', { name: 'Confirmer la suppression' })).toBeTruthy();
    expect(retour()).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(retour()).toBe(false);
    expect((await lireFichesTable(moduleVentes.table)).length).toBe(3);
  });

  it('une suppression qui échoue dans la base garde la confirmation ouverte avec un message', async () => {
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner VAG-2026-091' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (1)' }));
    vi.spyOn(fiches, 'supprimerFiches').mockRejectedValue(new Error('disque plein'));
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer la suppression' }));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toContain('rien n\'a été supprimé'));
    expect(screen.getByRole('dialog', { name: 'Confirmer la suppression' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Supprimer (1)' })).toBeTruthy();
  });
});

describe('droits', () => {
  beforeEach(async () => {
    await stocker(moduleVentes, exemplesDuModule(moduleVentes));
  });

  it.each([
    [undefined, false, false],
    ['lecteur', false, false],
    ['operateur', true, false],
    ['gestionnaire', true, true],
    ['proprietaire', true, true],
  ])('%s : ajout %s, suppression %s', async (role, ecrit, supprime) => {
    await ouvrir(proprietes(moduleVentes, { role }));
    expect(screen.queryByRole('button', { name: 'Ajouter Vente agricole' }) !== null).toBe(ecrit);
    expect(screen.queryAllByRole('button', { name: 'Modifier' }).length > 0).toBe(ecrit);
    expect(screen.getByTestId('ligne-compte').textContent?.endsWith(' · Lecture seule')).toBe(!ecrit);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner VAG-2026-091' }));
    expect(screen.queryByRole('button', { name: 'Supprimer (1)' }) !== null).toBe(supprime);
  });

  it('un rôle qui perd la suppression pendant la confirmation ne supprime rien', async () => {
    const { rerender } = await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner VAG-2026-091' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (1)' }));
    rerender(<EcranModule {...proprietes(moduleVentes, { role: 'operateur' })} />);
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer la suppression' }));
    await new Promise((fin) => setTimeout(fin, 50));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect((await lireFichesTable(moduleVentes.table)).length).toBe(3);
  });
});

describe('mode formation et collaborateur', () => {
  it('le mode formation ne montre que les fiches de formation du magasin, même chez un collaborateur', async () => {
    const reelle = ficheReelle(moduleVentes, { num_bordereau: 'REEL-1' });
    const formation = { ...ficheReelle(moduleVentes, { num_bordereau: 'FORM-1' }), est_formation: true };
    await stocker(moduleVentes, [reelle, formation]);
    const tablesExternes = { [moduleVentes.table]: [{ ...reelle, num_bordereau: 'RECU-1' }] };
    const { rerender } = await ouvrir(proprietes(moduleVentes, { tablesExternes, onMutationExterne: vi.fn() }));
    expect(premieresCellules()).toEqual(['RECU-1']);
    rerender(<EcranModule {...proprietes(moduleVentes, { tablesExternes, onMutationExterne: vi.fn(), modeFormation: true })} />);
    await waitFor(() => expect(premieresCellules()).toEqual(['FORM-1']));
  });

  it('un nouvel instantané recharge la liste', async () => {
    const a = ficheReelle(moduleVentes, { num_bordereau: 'A' });
    const props = proprietes(moduleVentes, { tablesExternes: { [moduleVentes.table]: [a] }, onMutationExterne: vi.fn() });
    const { rerender } = await ouvrir(props);
    rerender(<EcranModule {...props} tablesExternes={{ [moduleVentes.table]: [a, ficheReelle(moduleVentes, { num_bordereau: 'B' }, '2026-12-02T00:00:00.000Z')] }} />);
    await waitFor(() => expect(premieresCellules()).toEqual(['B', 'A']));
  });

  it('une suppression qui change la copie reçue pendant l’envoi (hors ligne) ne la fait pas revenir', async () => {
    const [a, b] = ['A', 'B'].map((numero, rang) => ficheReelle(moduleVentes, { num_bordereau: numero }, `2026-12-0${2 - rang}T00:00:00.000Z`));
    let redessiner: (tables: Record<string, FicheModule[]>) => void = () => undefined;
    const onMutationExterne = vi.fn(async () => {
      // The shell lays the queued delete over its copy before the write answers.
      redessiner({ [moduleVentes.table]: [b] });
      return { ok: true, horsLigne: true };
    });
    const props = proprietes(moduleVentes, { tablesExternes: { [moduleVentes.table]: [a, b] }, onMutationExterne });
    const { rerender } = await ouvrir(props);
    redessiner = (tables) => rerender(<EcranModule {...props} tablesExternes={tables} />);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner A' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (1)' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer la suppression' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await new Promise((fin) => setTimeout(fin, 50));
    expect(premieresCellules()).toEqual(['B']);
  });

  it('trois suppressions dont la deuxième est refusée : le message du refus, la troisième reste, la sélection aussi', async () => {
    const fiches = ['A', 'B', 'C'].map((numero, rang) => ficheReelle(moduleVentes, { num_bordereau: numero }, `2026-12-0${3 - rang}T00:00:00.000Z`));
    const demandes: DemandeEcriture[] = [];
    const reponses: ResultatEcriture[] = [{ ok: true }, { ok: false, message: 'Rôle Lecteur : suppression refusée.' }];
    const onMutationExterne = vi.fn(async (demande: DemandeEcriture) => {
      demandes.push(demande);
      return reponses.shift() ?? { ok: true };
    });
    await ouvrir(proprietes(moduleVentes, { tablesExternes: { [moduleVentes.table]: fiches }, onMutationExterne }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tout sélectionner' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (3)' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer la suppression' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('Rôle Lecteur : suppression refusée.'));
    expect(demandes.map((d) => d.type === 'delete' && d.id)).toEqual([fiches[0].id, fiches[1].id]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('button', { name: 'Supprimer (3)' })).toBeTruthy();
  });
});

describe('liste du téléphone', () => {
  beforeEach(async () => {
    window.innerWidth = 390;
    await stocker(moduleVentes, exemplesDuModule(moduleVentes));
  });

  it('trois colonnes et une ligne de total des montants dus', async () => {
    await ouvrir(proprietes());
    expect(document.querySelector('[data-mobile-table="1"]')).not.toBeNull();
    const entetes = [...document.querySelectorAll('th[data-col-key]')].map((th) => th.getAttribute('data-col-key'));
    expect(entetes).toEqual(['num_bordereau', 'date_vente', 'montant_attendu']);
    const total = document.querySelector('.talmor-table-total-row') as HTMLElement;
    expect([...total.querySelectorAll('td')].map((td) => td.textContent)).toEqual(['', 'Total (3)', '', `3${nbsp}990${nbsp}000 FCFA`, '']);
  });

  it('« ⋮ » ouvre la feuille d’actions, que Retour referme ; une recherche qui cache la fiche la fait disparaître', async () => {
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('button', { name: 'Actions pour ex-module5-1' }));
    const feuille = screen.getByRole('dialog', { name: 'Actions — ex-module5-1' });
    expect(within(feuille).getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Retour',
      'Fermer',
      ' Ouvrir la fiche détaillée',
      " Modifier l'enregistrement",
      ' Aperçu & PDF A4',
      ' Imprimer A4',
      ' Supprimer',
    ]);
    const evenement = new Event('talmor-back-module', { cancelable: true });
    act(() => {
      window.dispatchEvent(evenement);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Actions pour ex-module5-1' }));
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '093' } });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('« Supprimer » de la feuille demande la suppression nommée par le libellé de la fiche', async () => {
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('button', { name: 'Actions pour ex-module5-2' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer' }));
    expect(screen.getByRole('dialog', { name: 'Confirmer la suppression' }).textContent).toContain('définitivement ex-module5-2 ?');
  });

  it('passer à 1 366 pixels montre le tableau de bureau sans perdre la recherche', async () => {
    await ouvrir(proprietes());
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '092' } });
    act(() => {
      window.innerWidth = 1366;
      window.dispatchEvent(new Event('resize'));
    });
    expect(document.querySelector('[data-mobile-table="1"]')).toBeNull();
    expect(document.querySelector('.talmor-table-total-row')).toBeNull();
    expect(lignes()).toHaveLength(1);
  });
});

describe('module vide', () => {
  it('invite à créer le premier élément', async () => {
    await ouvrir(proprietes());
    expect(screen.getByText(`Aucun élément enregistré dans ${moduleVentes.nom}.`)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Créer le premier élément' })).toBeTruthy();
    expect(screen.getByTestId('ligne-compte').textContent).toBe('0 élément');
  });
});
