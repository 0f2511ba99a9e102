// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { FicheModule } from '../../foundation/modules/types';
import { ficheReelle } from '../essais/fichesModules';
import type { ProprietesVueFormulaire, ResultatEcriture } from '../types';
import { FormulaireModule } from './FormulaireModule';
import { messagesFormulaire } from '../ecritures/messages';

// The whole suite runs in parallel on a shared machine: allow the store and the page their time.
vi.setConfig({ testTimeout: 20_000 });

const [parcelles, , , , ventes] = modulesMetier;
const FINE = '\u202f';
const INSECABLE = '\u00a0';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 10, 20, 9, 0));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
});

type Appels = {
  messages: string[];
  modifie: boolean[];
  enregistre: number;
  conflit: number;
  retours: boolean[];
  fermetures: number;
  ecritures: Array<{ table: string; record: Record<string, unknown>; baseVersion?: number }>;
};

function monter(options: Partial<ProprietesVueFormulaire> & { reponse?: () => Promise<ResultatEcriture> } = {}) {
  const appels: Appels = { messages: [], modifie: [], enregistre: 0, conflit: 0, retours: [], fermetures: 0, ecritures: [] };
  const reponse = options.reponse ?? (async () => ({ ok: true }));
  const props: ProprietesVueFormulaire = {
    config: ventes,
    devise: 'FCFA',
    role: 'proprietaire',
    modeFormation: false,
    appliquerEnregistrement: (table, record, baseVersion) => {
      appels.ecritures.push({ table, record: { ...record }, baseVersion });
      return reponse();
    },
    onModifie: (m) => appels.modifie.push(m),
    afficherMessage: (t) => appels.messages.push(t),
    onEnregistre: () => (appels.enregistre += 1),
    onConflit: () => (appels.conflit += 1),
    retourListe: (force) => appels.retours.push(force),
    questionSortieOuverte: false,
    fermerQuestionSortie: () => (appels.fermetures += 1),
    ...options,
  };
  const rendu = render(<FormulaireModule {...props} />);
  return { ...rendu, appels, props };
}

const champ = (cle: string) => document.getElementById(`f-${cle}`) as HTMLInputElement;
/** Types into a focused control, which keeps the focus. */
const taperDans = (cle: string, texte: string) => fireEvent.change(champ(cle), { target: { value: texte } });
/** Focuses a control, types, and leaves it, as a user moving on to the next field. */
const saisir = (cle: string, texte: string) => {
  fireEvent.focus(champ(cle));
  taperDans(cle, texte);
  fireEvent.blur(champ(cle));
};
const erreurDe = (cle: string) => champ(cle).closest('.talmor-field')?.querySelector('.talmor-error')?.textContent;
const enregistrer = async () => {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /^(Enregistrer|Mettre à jour)$/ }));
  });
};

function remplirVente() {
  saisir('num_bordereau', 'VAG-2026-100');
  saisir('acheteur_grossiste', 'Mme Awa');
  saisir('montant_attendu', '500000');
  saisir('montant_verse', '200000');
}

describe('a new record', () => {
  it('opens with the defaults, shows the balance as it is typed, and saves it computed', async () => {
    const { appels } = monter();
    expect(screen.getByRole('heading', { name: 'Enregistrer — Vente agricole' })).toBeTruthy();
    expect(screen.getByTestId('champ-date_vente')).toHaveProperty('value', '20/11/2026');
    expect(champ('canal_ecoulement').value).toBe('Grossiste vivrier marché urbain');
    expect(champ('statut').value).toBe("Soldé à l'enlèvement");
    remplirVente();
    expect(champ('reste_a_payer').value).toBe(`300${INSECABLE}000 FCFA`);
    saisir('montant_verse', '600000');
    expect(champ('reste_a_payer').value).toBe(`0 FCFA`);
    saisir('montant_verse', '200000');
    await enregistrer();
    expect(appels.ecritures).toHaveLength(1);
    const { table, record, baseVersion } = appels.ecritures[0];
    expect(table).toBe('ventes_tresorerie_terres_vives');
    expect(baseVersion).toBeUndefined();
    expect(record).toMatchObject({ montant_attendu: 500000, montant_verse: 200000, reste_a_payer: 300000, est_exemple: false, date_vente: '20/11/2026' });
    expect(record).not.toHaveProperty('id');
    expect(appels.messages).toEqual(['Enregistrement créé avec succès.']);
    expect(appels.modifie.at(0)).toBe(true);
    expect(appels.modifie.at(-1)).toBe(false);
    expect(appels.enregistre).toBe(1);
    expect(localStorage.getItem('talmor-draft-module5-op')).toBeNull();
  });

  it("shows the write's own message when it has one", async () => {
    const { appels } = monter({ reponse: async () => ({ ok: true, message: 'Hors ligne : fiche en attente.' }) });
    remplirVente();
    await enregistrer();
    expect(appels.messages).toEqual(['Hors ligne : fiche en attente.']);
  });

  it('draws each field with its place, label, hint and control', () => {
    monter({ config: parcelles });
    const grille = document.querySelector('.talmor-form-grid') as HTMLElement;
    expect(grille.dataset.agencementAdaptatif).toBe('1');
    const bloc = champ('nom_parcelle').closest('.talmor-field') as HTMLElement;
    expect(bloc.className).toBe('talmor-field');
    expect(bloc.dataset).toMatchObject({ profilLargeur: 'genereux', ligneForm: '0' });
    expect(bloc.style.getPropertyValue('--talmor-ratio')).toBe(bloc.dataset.ratioPct);
    expect(champ('nom_parcelle').getAttribute('aria-describedby')).toBe('hint-nom_parcelle');
    const libelle = champ('nom_parcelle').labels![0];
    expect(libelle.title).toMatch(/^Nom ou repère terrain — /);
    expect(libelle.textContent).toMatch(/ \* \?$/);
    expect(document.getElementById('hint-nom_parcelle')!.className).toBe('talmor-field-hint');
    expect(champ('code_parcelle').className).toBe('talmor-input talmor-input-auto');
    expect(champ('code_parcelle').value).toMatch(/^PAR-2026-\d{4}$/);
    const choix = within(champ('speculation_cultivee') as unknown as HTMLElement).getAllByRole('option');
    expect(choix[0]).toHaveProperty('value', '');
    expect(choix[0].textContent).toBe('Sélectionner...');
    expect(champ('observations').tagName).toBe('TEXTAREA');
    expect(screen.getByRole('button', { name: 'Enregistrer' }).getAttribute('type')).toBe('submit');
  });

  it('offers training only on a creation outside training, for this module', () => {
    const onEntrainerFormulaire = vi.fn();
    monter({ onEntrainerFormulaire });
    fireEvent.click(screen.getByRole('button', { name: /S'entraîner sur ce formulaire/ }));
    expect(onEntrainerFormulaire).toHaveBeenCalledWith('module5');
    cleanup();
    monter({ onEntrainerFormulaire, modeFormation: true });
    expect(screen.queryByRole('button', { name: /S'entraîner/ })).toBeNull();
    cleanup();
    monter({ onEntrainerFormulaire, fiche: ficheReelle(ventes, { num_bordereau: 'X' }) });
    expect(screen.queryByRole('button', { name: /S'entraîner/ })).toBeNull();
  });
});

describe('drafts', () => {
  it('bring back an abandoned creation; an emptied date comes back as today', () => {
    monter();
    saisir('num_bordereau', 'VAG-7');
    fireEvent.change(screen.getByTestId('champ-date_vente'), { target: { value: '' } });
    expect(JSON.parse(localStorage.getItem('talmor-draft-module5-op')!)).toMatchObject({ num_bordereau: 'VAG-7', date_vente: '' });
    cleanup();
    monter();
    expect(champ('num_bordereau').value).toBe('VAG-7');
    expect(screen.getByTestId('champ-date_vente')).toHaveProperty('value', '20/11/2026');
  });

  it('are kept apart per module and per training mode', () => {
    monter();
    saisir('num_bordereau', 'NORMAL');
    cleanup();
    monter({ modeFormation: true });
    expect(champ('num_bordereau').value).toBe('');
    saisir('num_bordereau', 'ENTRAINEMENT');
    expect(JSON.parse(localStorage.getItem('talmor-draft-module5-form')!).num_bordereau).toBe('ENTRAINEMENT');
    expect(JSON.parse(localStorage.getItem('talmor-draft-module5-op')!).num_bordereau).toBe('NORMAL');
    cleanup();
    monter({ config: parcelles });
    expect(champ('nom_parcelle').value).toBe('');
  });

  it('are never read, written or removed by an edit', async () => {
    localStorage.setItem('talmor-draft-module5-op', JSON.stringify({ num_bordereau: 'BROUILLON' }));
    monter({ fiche: ficheReelle(ventes, { num_bordereau: 'VAG-1', acheteur_grossiste: 'Awa', montant_attendu: 10, montant_verse: 5 }) });
    expect(champ('num_bordereau').value).toBe('VAG-1');
    saisir('num_bordereau', 'VAG-2');
    await enregistrer();
    expect(JSON.parse(localStorage.getItem('talmor-draft-module5-op')!)).toEqual({ num_bordereau: 'BROUILLON' });
  });

  it('that storage refuses do not stop typing or saving, and the form says so', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('plein', 'QuotaExceededError');
    });
    const { appels } = monter();
    remplirVente();
    expect(champ('num_bordereau').value).toBe('VAG-2026-100');
    expect(screen.getByRole('status').textContent).toBe(messagesFormulaire.brouillonPerdu);
    await enregistrer();
    expect(appels.enregistre).toBe(1);
  });
});

describe('editing', () => {
  const fiche: FicheModule = {
    ...ficheReelle(ventes, { ...ventes.exemples[0], montant_attendu: 990000, montant_verse: 990000 }),
    id: 'vente-1',
    version_enregistrement: 3,
    est_exemple: true,
  };

  it('sends the id, the version read at opening and a real (non-sample) record', async () => {
    const { appels, rerender, props } = monter({ fiche });
    expect(screen.getByRole('heading', { name: 'Modifier — Vente agricole' })).toBeTruthy();
    // A newer copy of the record arriving meanwhile does not move the base version.
    rerender(<FormulaireModule {...props} fiche={{ ...fiche, version_enregistrement: 4 }} />);
    saisir('montant_verse', '500000');
    await enregistrer();
    expect(appels.ecritures[0].baseVersion).toBe(3);
    expect(appels.ecritures[0].record).toMatchObject({ id: 'vente-1', est_exemple: false, reste_a_payer: 490000 });
    expect(appels.ecritures[0].record).not.toHaveProperty('op_uuid');
    expect(appels.messages).toEqual(['Modifications enregistrées.']);
  });

  it('takes 1 as the base version of a record without one', async () => {
    const { appels } = monter({ fiche: { ...fiche, version_enregistrement: undefined as unknown as number } });
    await enregistrer();
    expect(appels.ecritures[0].baseVersion).toBe(1);
  });
});

describe('validation', () => {
  it('shows every message under its field and saves nothing', async () => {
    const { appels } = monter();
    fireEvent.change(screen.getByTestId('champ-date_vente'), { target: { value: '31022026' } });
    saisir('montant_verse', '-5');
    await enregistrer();
    expect(appels.ecritures).toEqual([]);
    expect(appels.messages).toEqual([]);
    expect(erreurDe('num_bordereau')).toBe('Le champ « N° bordereau vente » est obligatoire.');
    expect(erreurDe('acheteur_grossiste')).toBe('Le champ « Acheteur / Commerçante » est obligatoire.');
    expect(erreurDe('montant_attendu')).toBe('Le champ « Montant total pesée » est obligatoire.');
    expect(erreurDe('montant_verse')).toBe('Le champ « Somme encaissée » ne peut pas être négatif.');
    expect(screen.getByTestId('erreur-date-date_vente').textContent).toBe("La date 31/02/2026 n'existe pas dans le calendrier.");
    expect(champ('montant_verse').getAttribute('aria-invalid')).toBe('true');
    expect(appels.fermetures).toBe(1);
  });

  it('keeps a message after the field is corrected, until the next save', async () => {
    monter();
    await enregistrer();
    saisir('num_bordereau', 'VAG-1');
    expect(erreurDe('num_bordereau')).toBe('Le champ « N° bordereau vente » est obligatoire.');
    await enregistrer();
    expect(erreurDe('num_bordereau')).toBeUndefined();
  });

  it('a required blank-only text is refused; a required amount of 0 passes', async () => {
    const { appels } = monter();
    remplirVente();
    saisir('acheteur_grossiste', '   ');
    saisir('montant_verse', '0');
    await enregistrer();
    expect(erreurDe('acheteur_grossiste')).toBe('Le champ « Acheteur / Commerçante » est obligatoire.');
    expect(erreurDe('montant_verse')).toBeUndefined();
    expect(appels.ecritures).toEqual([]);
  });
});

describe('number input', () => {
  it('shows the raw number while focused and groups it by thousands at rest', () => {
    monter();
    fireEvent.focus(champ('montant_attendu'));
    taperDans('montant_attendu', '1234567');
    expect(champ('montant_attendu').value).toBe('1234567');
    fireEvent.blur(champ('montant_attendu'));
    expect(champ('montant_attendu').value).toBe(`1${FINE}234${FINE}567`);
    fireEvent.focus(champ('montant_attendu'));
    expect(champ('montant_attendu').value).toBe('1234567');
    // Selected whole, so that what is typed next replaces it.
    expect([champ('montant_attendu').selectionStart, champ('montant_attendu').selectionEnd]).toEqual([0, 7]);
  });

  it.each([
    ['1 500,50', 150050],
    ['1.500,50', 150050],
    [`12${INSECABLE}500`, 12500],
    ['12abc', 12],
    ['abc', ''],
    ['-', ''],
    ['5-3', ''],
    ['-5', -5],
  ])('typing or pasting %j stores %j, never NaN', async (texte, attendu) => {
    const { appels } = monter();
    remplirVente();
    fireEvent.focus(champ('montant_attendu'));
    taperDans('montant_attendu', texte);
    expect(champ('montant_attendu').value).toBe(texte);
    await enregistrer();
    const enregistre = appels.ecritures[0]?.record.montant_attendu;
    if (attendu === '' || (typeof attendu === 'number' && attendu < 0)) {
      expect(appels.ecritures).toEqual([]);
      expect(JSON.parse(localStorage.getItem('talmor-draft-module5-op')!).montant_attendu).toBe(attendu);
    } else expect(enregistre).toBe(attendu);
  });
});

describe('refusals and failures', () => {
  it('a refused write keeps the form and its values, with the message', async () => {
    const { appels } = monter({ reponse: async () => ({ ok: false }) });
    remplirVente();
    await enregistrer();
    expect(appels.messages).toEqual(['Enregistrement non appliqué.']);
    expect(appels.enregistre + appels.conflit).toBe(0);
    expect(champ('num_bordereau').value).toBe('VAG-2026-100');
    expect(localStorage.getItem('talmor-draft-module5-op')).not.toBeNull();
  });

  it('a version conflict leaves the form without a question', async () => {
    const { appels } = monter({ reponse: async () => ({ ok: false, conflit: true, message: 'Conflit détecté.' }) });
    remplirVente();
    await enregistrer();
    expect(appels.messages).toEqual(['Conflit détecté.']);
    expect(appels.conflit).toBe(1);
    expect(appels.modifie.at(-1)).toBe(false);
  });

  it('a write that raises keeps the form open with every value and says so', async () => {
    const { appels } = monter({ reponse: () => Promise.reject(new Error('QuotaExceededError')) });
    remplirVente();
    await enregistrer();
    expect(appels.messages).toEqual([messagesFormulaire.echecEcriture]);
    expect(appels.enregistre).toBe(0);
    expect([champ('num_bordereau').value, champ('montant_verse').value]).toEqual(['VAG-2026-100', `200${FINE}000`]);
  });

  it('a reader is refused on save and the form stays', async () => {
    const { appels } = monter({ role: 'lecteur' });
    remplirVente();
    await enregistrer();
    expect(appels.messages).toEqual(['Rôle Lecteur : enregistrement refusé (lecture seule).']);
    expect(appels.ecritures).toEqual([]);
  });

  it('a second press while the first save runs starts nothing', async () => {
    let terminer: (r: ResultatEcriture) => void = () => {};
    const { appels } = monter({ reponse: () => new Promise((r) => (terminer = r)) });
    remplirVente();
    await enregistrer();
    await enregistrer();
    expect(appels.ecritures).toHaveLength(1);
    await act(async () => terminer({ ok: true }));
    expect(appels.enregistre).toBe(1);
  });
});

describe('leaving with unsaved changes', () => {
  it('asks with three choices', async () => {
    const { appels } = monter({ questionSortieOuverte: true });
    const modale = screen.getByRole('dialog', { name: 'Modifications non enregistrées' });
    expect(within(modale).getByRole('heading').textContent).toBe('Modifications non enregistrées');
    expect(document.activeElement?.textContent).toBe('Continuer la saisie');
    fireEvent.click(within(modale).getByRole('button', { name: 'Continuer la saisie' }));
    expect(appels.fermetures).toBe(1);
    fireEvent.click(within(modale).getByRole('button', { name: 'Abandonner' }));
    expect(appels.retours).toEqual([true]);
    fireEvent.click(modale);
    expect(appels.fermetures + appels.retours.length).toBe(2);
  });

  it('« Enregistrer » saves; with errors it closes and the form shows them', async () => {
    const { appels } = monter({ questionSortieOuverte: true });
    await act(async () => fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Enregistrer' })));
    expect(appels.fermetures).toBe(1);
    expect(erreurDe('num_bordereau')).toBe('Le champ « N° bordereau vente » est obligatoire.');
    remplirVente();
    await act(async () => fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Enregistrer' })));
    expect(appels.enregistre).toBe(1);
  });

  it('« Annuler » asks the screen to go back to the list', () => {
    const { appels } = monter();
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(appels.retours).toEqual([false]);
  });
});
