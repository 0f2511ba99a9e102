// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ContexteRacine } from '../etat/contexteRacine';
import type { BranchementEcran, VueRacine } from './branchement';
import { ecranDiffere, surcoucheDifferee } from './vueDifferee';

afterEach(() => {
  cleanup();
  document.head.innerHTML = '';
});

/** A loader whose every call is a fetch the test settles, as a chunk on its way or refused. */
function chargeurPilote<T>(valeur: T) {
  const envois: { ok: () => void; ko: () => void }[] = [];
  const charger = vi.fn(
    () =>
      new Promise<T>((resoudre, rejeter) => {
        envois.push({ ok: () => resoudre(valeur), ko: () => rejeter(new TypeError('Failed to fetch dynamically imported module')) });
      }),
  );
  const dernier = () => envois[envois.length - 1];
  return {
    charger,
    arrivee: () => act(async () => dernier().ok()),
    refus: () => act(async () => dernier().ko()),
  };
}

const contexte = (nom: string, etat: Record<string, unknown> = {}) =>
  ({ etat: { nom, ...etat }, mettreAJour: vi.fn() }) as unknown as ContexteRacine;
const nomDe = (ctx: ContexteRacine) => (ctx.etat as unknown as { nom: string }).nom;
const ecranDe = (rendre: VueRacine): BranchementEcran => ({ rendre });

/** The page as the owner's LAN server serves it to a phone. */
function pageDuTelephone() {
  const marqueur = document.createElement('meta');
  marqueur.name = 'talmor-wifi-host';
  document.head.append(marqueur);
}

describe('ecranDiffere', () => {
  it('montre un état de chargement accessible, puis l’écran avec le contexte du moment, sans recharger son code', async () => {
    const { charger, arrivee } = chargeurPilote(ecranDe((ctx) => <p>écran de {nomDe(ctx)}</p>));
    const ecran = ecranDiffere(charger);
    const { rerender } = render(<>{ecran.rendre(contexte('Awa'))}</>);
    expect(screen.getByRole('status').textContent).toBe("Chargement de l'écran...");
    await arrivee();
    expect(screen.getByText('écran de Awa')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
    rerender(<>{ecran.rendre(contexte('Kofi'))}</>);
    expect(screen.getByText('écran de Kofi')).toBeTruthy();
    // Shown again, elsewhere: the code already came and draws at once.
    render(<>{ecran.rendre(contexte('Ama'))}</>);
    expect(screen.getByText('écran de Ama')).toBeTruthy();
    expect(charger).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['un téléphone', true, "Cet écran n'a pas pu être chargé : le poste du patron est injoignable."],
    ['le poste du patron', false, "Cet écran n'a pas pu être chargé. Vos données enregistrées sont conservées"],
  ])('sur %s, un code refusé le dit en français, puis « Réessayer » charge l’écran sans recharger la page', async (_cas, telephone, debut) => {
    if (telephone) pageDuTelephone();
    const { charger, arrivee, refus } = chargeurPilote(ecranDe(() => <p>parcelles</p>));
    const ecran = ecranDiffere(charger);
    render(<>{ecran.rendre(contexte('Awa'))}</>);
    await refus();
    const alerte = screen.getByTestId('echec-chargement-ecran');
    expect(alerte.getAttribute('role')).toBe('alert');
    expect(alerte.textContent).toContain(debut);
    expect(alerte.textContent).not.toMatch(/valeur inattendue|Failed to fetch/);
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(screen.getByRole('status')).toBeTruthy();
    await arrivee();
    expect(screen.getByText('parcelles')).toBeTruthy();
    expect(charger).toHaveBeenCalledTimes(2);
  });

  it('un écran rouvert après un échec charge de nouveau son code', async () => {
    const { charger, arrivee, refus } = chargeurPilote(ecranDe(() => <p>récoltes</p>));
    const ecran = ecranDiffere(charger);
    const premier = render(<>{ecran.rendre(contexte('Awa'))}</>);
    await refus();
    expect(screen.getByTestId('echec-chargement-ecran')).toBeTruthy();
    premier.unmount();
    render(<>{ecran.rendre(contexte('Awa'))}</>);
    await arrivee();
    expect(screen.getByText('récoltes')).toBeTruthy();
  });

  it('l’étape d’ouverture reçoit le contexte une fois le code arrivé ; un échec ne laisse aucun rejet sans suite', async () => {
    const aLOuverture = vi.fn();
    const { charger, arrivee, refus } = chargeurPilote({ rendre: () => <p>paramètres</p>, aLOuverture });
    const ecran = ecranDiffere(charger);
    const ctx = contexte('Awa');
    const rejetsOublies = vi.fn();
    process.on('unhandledRejection', rejetsOublies);
    try {
      ecran.aLOuverture?.(ctx);
      await refus();
      await new Promise((suite) => setTimeout(suite, 0));
      expect(rejetsOublies).not.toHaveBeenCalled();
      expect(aLOuverture).not.toHaveBeenCalled();
      ecran.aLOuverture?.(ctx);
      await arrivee();
      expect(aLOuverture).toHaveBeenCalledWith(ctx);
    } finally {
      process.off('unhandledRejection', rejetsOublies);
    }
  });

  it('précharger apporte le code : l’écran s’affiche ensuite sans état de chargement', async () => {
    const { charger, arrivee } = chargeurPilote(ecranDe(() => <p>ventes</p>));
    const ecran = ecranDiffere(charger);
    const prechargement = ecran.precharger?.();
    await arrivee();
    await prechargement;
    render(<>{ecran.rendre(contexte('Awa'))}</>);
    expect(screen.getByText('ventes')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('surcoucheDifferee', () => {
  const ouverte = (ctx: ContexteRacine) => Boolean((ctx.etat as unknown as { ouvert?: boolean }).ouvert);

  it('une surcouche fermée ne charge rien tant qu’elle ne s’ouvre pas', async () => {
    const { charger, arrivee } = chargeurPilote<VueRacine>(() => <p>modale</p>);
    const vue = surcoucheDifferee(charger, { montree: ouverte, echec: "La fenêtre n'a pas pu s'ouvrir" });
    const { container, rerender } = render(<>{vue(contexte('Awa', { ouvert: false }))}</>);
    expect(container.innerHTML).toBe('');
    expect(charger).not.toHaveBeenCalled();
    rerender(<>{vue(contexte('Awa', { ouvert: true }))}</>);
    await arrivee();
    expect(screen.getByText('modale')).toBeTruthy();
  });

  it('un échec ferme la surcouche avec un avis ; rouverte, elle se charge sans recharger la page', async () => {
    pageDuTelephone();
    const { charger, arrivee, refus } = chargeurPilote<VueRacine>(() => <p>visualiseur</p>);
    const fermer = vi.fn();
    const vue = surcoucheDifferee(charger, { montree: ouverte, fermer, echec: "Le document n'a pas pu s'ouvrir" });
    const ctx = contexte('Awa', { ouvert: true });
    const { rerender } = render(<>{vue(ctx)}</>);
    await refus();
    expect(fermer).toHaveBeenCalledWith(ctx);
    rerender(<>{vue(contexte('Awa', { ouvert: false }))}</>);
    expect(screen.getByRole('alert').textContent).toContain("Le document n'a pas pu s'ouvrir : le poste du patron est injoignable.");
    rerender(<>{vue(contexte('Awa', { ouvert: true }))}</>);
    await arrivee();
    expect(screen.getByText('visualiseur')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('une surcouche que l’état ne peut fermer garde son avis jusqu’à « Fermer », puis essaie de nouveau', async () => {
    const { charger, arrivee, refus } = chargeurPilote<VueRacine>(() => <p>demandes</p>);
    const vue = surcoucheDifferee(charger, { montree: () => true, echec: "Les demandes n'ont pas pu s'afficher" });
    render(<>{vue(contexte('Kofi'))}</>);
    await refus();
    expect(screen.getByRole('alert').textContent).toContain("Les demandes n'ont pas pu s'afficher. Vos données enregistrées sont conservées");
    expect(charger).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    await arrivee();
    expect(screen.getByText('demandes')).toBeTruthy();
    expect(charger).toHaveBeenCalledTimes(2);
  });
});
