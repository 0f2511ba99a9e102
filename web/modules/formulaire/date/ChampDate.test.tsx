// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { ChampDate, type ProprietesChampDate } from './ChampDate';

// The whole suite runs in parallel on a shared machine: allow the store and the page their time.
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

type Options = Partial<Omit<ProprietesChampDate, 'onChange' | 'valeur'>> & { valeur?: string };

/** The field inside a form-like owner that keeps the reported value, as the module form does. */
function monter(options: Options = {}) {
  const rapports: string[] = [];
  function Formulaire() {
    const [valeur, setValeur] = useState(options.valeur ?? '');
    return (
      <ChampDate
        id="date_vente"
        libelle="Date d'enlèvement"
        obligatoire={false}
        {...options}
        valeur={valeur}
        onChange={(texte) => {
          rapports.push(texte);
          setValeur(texte);
        }}
      />
    );
  }
  const rendu = render(<Formulaire />);
  return { ...rendu, rapports, saisie: () => screen.getByTestId('champ-date_vente') as HTMLInputElement };
}

/** Types key by key: each change is the shown text plus one key. */
function taper(champ: HTMLInputElement, touches: string) {
  for (const touche of touches) fireEvent.change(champ, { target: { value: champ.value + touche } });
}

const message = () => screen.queryByTestId('erreur-date-date_vente')?.textContent;
const ouvrir = () => fireEvent.click(screen.getByTestId('calendrier-date_vente'));
const popover = () => screen.queryByTestId('calendrier-popover-date_vente');

describe('typing', () => {
  it.each([
    ['2011202', '20/11/202', undefined],
    ['20112026', '20/11/2026', undefined],
    ['32', '32', 'Le jour doit être compris entre 01 et 31.'],
    ['3113', '31/13', 'Le mois doit être compris entre 01 et 12.'],
    ['31022026', '31/02/2026', "La date 31/02/2026 n'existe pas dans le calendrier."],
    ['29022028', '29/02/2028', undefined],
    ['01011899', '01/01/1899', "L'année doit être comprise entre 1900 et 2100."],
    ['2x0y1', '20/1', undefined],
  ])('keys %s show %s', (touches, texte, attendu) => {
    const { saisie, rapports } = monter();
    taper(saisie(), touches);
    expect(saisie().value).toBe(texte);
    expect(rapports.at(-1)).toBe(texte);
    expect(message()).toBe(attendu);
    expect(saisie().getAttribute('aria-invalid')).toBe(attendu ? 'true' : null);
  });

  it('turns a pasted iso date into JJ/MM/AAAA', () => {
    const { saisie, rapports } = monter();
    fireEvent.change(saisie(), { target: { value: '2026-11-20' } });
    expect(rapports).toEqual(['20/11/2026']);
  });

  it('says at once that a required field emptied is required; an optional one clears its message', () => {
    monter({ valeur: '3', obligatoire: true });
    fireEvent.change(screen.getByTestId('champ-date_vente'), { target: { value: '' } });
    expect(message()).toBe('La date est obligatoire (format JJ/MM/AAAA).');
    cleanup();
    const { saisie } = monter({ valeur: '32' });
    fireEvent.change(saisie(), { target: { value: '3' } });
    fireEvent.change(saisie(), { target: { value: '' } });
    expect(message()).toBeUndefined();
  });

  it('checks the whole date on leaving the input', () => {
    const { saisie } = monter();
    taper(saisie(), '2011');
    expect(message()).toBeUndefined();
    fireEvent.blur(saisie());
    expect(message()).toBe('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).');
  });

  it("shows the form's message until the field has one of its own", () => {
    const { saisie } = monter({ erreurExterne: 'Le champ « Date » est obligatoire.' });
    expect(message()).toBe('Le champ « Date » est obligatoire.');
    taper(saisie(), '32');
    expect(message()).toBe('Le jour doit être compris entre 01 et 31.');
    fireEvent.change(saisie(), { target: { value: '3' } });
    expect(message()).toBe('Le champ « Date » est obligatoire.');
  });
});

describe('selecting a part of the date', () => {
  it.each([
    [0, [0, 2]],
    [2, [0, 2]],
    [3, [3, 5]],
    [5, [3, 5]],
    [6, [6, 10]],
    [10, [6, 10]],
  ])('a double-click at %i selects %j', (position, [debut, fin]) => {
    const { saisie } = monter({ valeur: '20/11/2026' });
    saisie().setSelectionRange(position, position);
    fireEvent.doubleClick(saisie());
    expect([saisie().selectionStart, saisie().selectionEnd]).toEqual([debut, fin]);
  });

  it.each([
    [319, [6, 10]],
    [320, [7, 7]],
  ])('two touch ends %i ms apart select the part under the caret only when close enough', (ecart, attendu) => {
    vi.useFakeTimers();
    const { saisie } = monter({ valeur: '20/11/2026' });
    fireEvent.touchEnd(saisie());
    vi.advanceTimersByTime(ecart);
    saisie().setSelectionRange(7, 7);
    fireEvent.touchEnd(saisie());
    vi.runAllTimers();
    expect([saisie().selectionStart, saisie().selectionEnd]).toEqual(attendu);
  });
});

describe('the calendar', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 10, 20, 10, 0));
  });

  const jours = () => within(popover()!).getAllByRole('button').filter((b) => b.classList.contains('talmor-cal-day'));
  const blancs = () => popover()!.querySelectorAll('.talmor-cal-empty').length;
  const moisAffiche = () => (screen.getByTestId('cal-mois-date_vente') as HTMLSelectElement).value;
  const anneeAffichee = () => (screen.getByTestId('cal-annee-date_vente') as HTMLSelectElement).value;

  it('opens on the current month with no day marked when the value is empty or invalid', () => {
    monter({ valeur: '31/02/2026' });
    ouvrir();
    expect(screen.getByRole('dialog', { name: "Calendrier Date d'enlèvement" })).toBeTruthy();
    expect([moisAffiche(), anneeAffichee()]).toEqual(['10', '2026']);
    expect(popover()!.querySelector('.actif')).toBeNull();
    expect(screen.getByTestId('calendrier-date_vente').getAttribute('aria-expanded')).toBe('true');
  });

  it.each([
    ['10/02/2026', 6, 28],
    ['10/02/2028', 1, 29],
  ])('for %s the grid has %i blanks and ends at %i, the value marked', (valeur, nbBlancs, dernier) => {
    monter({ valeur });
    ouvrir();
    expect(blancs()).toBe(nbBlancs);
    expect(jours().at(-1)!.textContent).toBe(String(dernier));
    expect(popover()!.querySelector('.talmor-cal-day.actif')!.textContent).toBe('10');
  });

  it('steps by decades within 1920 and 2050 without changing the value', () => {
    const { rapports } = monter({ valeur: '15/06/1905' });
    ouvrir();
    expect([moisAffiche(), anneeAffichee()]).toEqual(['5', '1905']);
    fireEvent.click(screen.getByTestId('cal-decennie-plus-date_vente'));
    expect(anneeAffichee()).toBe('1915');
    fireEvent.click(screen.getByTestId('cal-decennie-moins-date_vente'));
    expect(anneeAffichee()).toBe('1920');
    fireEvent.change(screen.getByTestId('cal-annee-date_vente'), { target: { value: '2045' } });
    fireEvent.click(screen.getByTestId('cal-decennie-plus-date_vente'));
    expect(anneeAffichee()).toBe('2050');
    expect(rapports).toEqual([]);
  });

  it('reports a chosen day, marks no error and closes', () => {
    const { rapports } = monter({ valeur: '32' });
    ouvrir();
    fireEvent.change(screen.getByTestId('cal-mois-date_vente'), { target: { value: '1' } });
    fireEvent.change(screen.getByTestId('cal-annee-date_vente'), { target: { value: '2028' } });
    fireEvent.click(screen.getByRole('button', { name: '29 Février 2028' }));
    expect(rapports).toEqual(['29/02/2028']);
    expect(message()).toBeUndefined();
    expect(popover()).toBeNull();
    expect((screen.getByTestId('datepicker-date_vente') as HTMLInputElement).value).toBe('2028-02-29');
  });

  it("reports today with « Aujourd'hui »", () => {
    const { rapports } = monter();
    ouvrir();
    fireEvent.click(screen.getByRole('button', { name: "Aujourd'hui" }));
    expect(rapports).toEqual(['20/11/2026']);
    expect(popover()).toBeNull();
  });

  it('calls the system picker, falling back to a click, and takes its date', () => {
    const { rapports } = monter({ valeur: '05/03/2026' });
    ouvrir();
    const natif = screen.getByTestId('datepicker-date_vente') as HTMLInputElement;
    expect(natif.value).toBe('2026-03-05');
    const showPicker = vi.fn(() => {
      throw new DOMException('refusé', 'NotAllowedError');
    });
    Object.defineProperty(natif, 'showPicker', { value: showPicker, configurable: true });
    const clic = vi.spyOn(natif, 'click');
    fireEvent.click(screen.getByRole('button', { name: 'Système' }));
    expect(showPicker).toHaveBeenCalledOnce();
    expect(clic).toHaveBeenCalledOnce();
    expect(popover()).not.toBeNull();
    fireEvent.change(natif, { target: { value: '' } });
    expect(rapports).toEqual([]);
    fireEvent.change(natif, { target: { value: '2027-01-09' } });
    expect(rapports).toEqual(['09/01/2027']);
    expect(popover()).toBeNull();
  });

  it('closes with its button, « Fermer », Escape, a press outside, and the Back event', () => {
    render(
      <>
        <p data-testid="dehors">dehors</p>
      </>,
    );
    monter();
    const fermetures: Array<[string, () => void]> = [
      ['the calendar button', ouvrir],
      ['Fermer', () => fireEvent.click(screen.getByRole('button', { name: 'Fermer' }))],
      ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
      ['a press outside', () => fireEvent.mouseDown(screen.getByTestId('dehors'))],
      ['Back', () => act(() => void window.dispatchEvent(new Event('talmor-back-cal')))],
    ];
    for (const [, fermer] of fermetures) {
      ouvrir();
      fireEvent.mouseDown(screen.getByTestId('cal-mois-date_vente'));
      fireEvent.keyDown(window, { key: 'Enter' });
      expect(popover()).not.toBeNull();
      fermer();
      expect(popover()).toBeNull();
    }
  });

  it('one Back event closes every open calendar; listeners leave with the popover', () => {
    const ajout = vi.spyOn(window, 'addEventListener');
    const retrait = vi.spyOn(window, 'removeEventListener');
    render(
      <>
        <ChampDate id="a" libelle="Début" valeur="" obligatoire={false} onChange={() => {}} />
        <ChampDate id="b" libelle="Fin" valeur="" obligatoire={false} onChange={() => {}} />
      </>,
    );
    fireEvent.click(screen.getByTestId('calendrier-a'));
    fireEvent.click(screen.getByTestId('calendrier-b'));
    expect(screen.getAllByRole('dialog')).toHaveLength(2);
    act(() => void window.dispatchEvent(new Event('talmor-back-cal')));
    expect(screen.queryAllByRole('dialog')).toHaveLength(0);
    const compte = (espion: typeof ajout) => espion.mock.calls.filter(([nom]) => nom === 'talmor-back-cal').length;
    expect(compte(retrait)).toBe(compte(ajout));
  });
});

describe('layout and names', () => {
  it('carries its place in the form and its names', () => {
    monter({ ratioPct: 33, profilLargeur: 'modere', ligneIndex: 2, mobCol: 'half', obligatoire: true, libelleOptimise: 'Date enlèvement' });
    const racine = screen.getByTestId('champ-date_vente').closest('.talmor-field') as HTMLElement;
    expect(racine.className).toBe('talmor-field court');
    expect(racine.style.getPropertyValue('--talmor-ratio')).toBe('33');
    expect(racine.dataset).toMatchObject({ ratioPct: '33', profilLargeur: 'modere', ligneForm: '2', mobCol: 'half' });
    expect(screen.getByLabelText('Date enlèvement *')).toBe(screen.getByTestId('champ-date_vente'));
    expect(screen.getByRole('button', { name: "Ouvrir le calendrier pour Date d'enlèvement" })).toBeTruthy();
    const natif = screen.getByTestId('datepicker-date_vente');
    expect([natif.tabIndex, natif.getAttribute('aria-hidden')]).toEqual([-1, 'true']);
  });

  it('defaults to a quarter row, "modere", row 0, full phone width, and the engine\'s short label', () => {
    monter();
    const racine = screen.getByTestId('champ-date_vente').closest('.talmor-field') as HTMLElement;
    expect(racine.dataset).toMatchObject({ ratioPct: '25', profilLargeur: 'modere', ligneForm: '0', mobCol: 'full' });
    expect((screen.getByTestId("champ-date_vente") as HTMLInputElement).labels?.[0].textContent).toBe("Date d'enlèvement");
  });
});
