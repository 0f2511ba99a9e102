// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { detecterModeDemarrage, lireJetonWifi } from '../../foundation/lan';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import { placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { declencherRetour } from '../../interface/evenementsRetour';
import { ApplicationRacine } from './ApplicationRacine';
import type { ContexteRacine } from '../etat/contexteRacine';
import { CLE_SESSION_UID } from './demarrage';
import { contexteCourant, temoin } from '../essais/ecransEssai';
import { baseEssai, compteEssai, demarrerRacine, ecranMontre } from '../essais/racineEssai';

vi.mock('../ecrans/ecransBranches', async (reel) => (await import('../essais/ecransEssai')).avecEcransEssai(await reel()));
vi.mock('../ecrans/branchementsAccueil', async (reel) => (await import('../essais/ecransEssai')).avecVuesEssai(await reel()));
// The join screen as a stand-in that shows the organisation the page was served for.
vi.mock('../ecrans/branchementsCollaborateur', async (reel) => ({
  ...(await reel<typeof import('../ecrans/branchementsCollaborateur')>()),
  vueRejoindreEquipe: (ctx: ContexteRacine) => <p>rejoindre {String(ctx.etat.modeDemarrage.structure_nom)}</p>,
}));
vi.mock('../../foundation/lan', async (original) => {
  const reel = await original<typeof import('../../foundation/lan')>();
  return { ...reel, detecterModeDemarrage: vi.fn(reel.detecterModeDemarrage), lireJetonWifi: vi.fn(reel.lireJetonWifi) };
});

const compte = compteEssai;
const base = baseEssai;
const demarrer = demarrerRacine;

beforeEach(() => {
  vi.stubGlobal('innerWidth', 800);
  vi.stubGlobal('innerHeight', 1280);
  vi.stubGlobal('scrollTo', () => undefined);
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('démarrage', () => {
  it('montre le chargement, puis l’assistant dans le cadre compact quand aucun compte n’existe', async () => {
    render(<ApplicationRacine base={base()} />);
    expect(screen.getByText('Chargement de TALMOR Terres Vives Pro...')).toBeTruthy();
    await screen.findByText('assistant');
    expect(screen.getByTestId('logo-app-hdr').getAttribute('alt')).toBe('Logo HDR TALMOR Terres Vives Pro');
    expect(screen.getByTestId('titre-app-header').textContent).toBe('TALMOR Terres Vives Pro');
    expect(screen.getByAltText('Logo TALMOR')).toBeTruthy();
    expect(contexteCourant().etat.structureCourante.nomOrganisme).toBe('Mon Entreprise');
    expect(contexteCourant().etat.numeroWhatsapp).toBe('+242 ');
  });

  it('des comptes sans session ouvrent le verrou ; le bon PIN ouvre le tableau de bord et garde la session', async () => {
    await demarrer([compte('a'), compte('b')]);
    expect(screen.getByText(/^verrou : Saisissez votre code PIN à 6 chiffres/)).toBeTruthy();
    expect(contexteCourant().etat.comptesLocaux).toHaveLength(2);
    act(() => contexteCourant().onConnecte(compte('b')));
    expect(ecranMontre()).toBe('ecran-accueil');
    expect(sessionStorage.getItem(CLE_SESSION_UID)).toBe('b');
  });

  it('une session ouverte dans cet onglet mène droit au tableau de bord, avec les temoin.comptages', async () => {
    await demarrer([compte('a')], 'a');
    expect(ecranMontre()).toBe('ecran-accueil');
    expect(temoin.comptages).toBe(1);
  });

  it('une base qui refuse de s’ouvrir : le message, ce qu’il faut faire, et un nouvel essai qui aboutit', async () => {
    let essais = 0;
    const fragile = base();
    fragile.comptes = async () => {
      essais += 1;
      if (essais === 1) throw new Error('UnknownError: Internal error opening backing store');
      return [];
    };
    render(<ApplicationRacine base={fragile} />);
    const alerte = await screen.findByTestId('erreur-demarrage');
    expect(alerte.getAttribute('role')).toBe('alert');
    expect(alerte.textContent).toContain("Impossible d'ouvrir les données enregistrées sur cet ordinateur.");
    expect(alerte.textContent).toContain('Fermez les autres fenêtres de TALMOR Terres Vives Pro');
    expect(alerte.textContent).toContain('place libre sur le disque');
    expect(alerte.textContent).toContain('Internal error opening backing store');
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await screen.findByText('assistant');
  });
  it('une page servie par le poste patron, sans session : l’écran Rejoindre dans le cadre compact', async () => {
    vi.mocked(detecterModeDemarrage).mockResolvedValueOnce({ estSecondaire: true, inviteParam: '123456', structure_nom: 'Ferme Kaya' });
    vi.mocked(lireJetonWifi).mockReturnValueOnce('');
    render(<ApplicationRacine base={base()} />);
    await screen.findByText('rejoindre Ferme Kaya');
    expect(screen.getByTestId('titre-app-header')).toBeTruthy();
  });
});

describe('navigation', () => {
  beforeEach(() => demarrer([compte('a')], 'a'));

  it('un écran ouvert par le menu latéral, puis Retour jusqu’au tableau de bord qui recompte', async () => {
    fireEvent.click(screen.getByTestId('nav-aide'));
    expect(ecranMontre()).toBe('ecran-aide');
    fireEvent.click(screen.getByTestId('nav-module2'));
    expect(screen.getByTestId('ecran-module').textContent).toBe('module2');
    expect(contexteCourant().etat.pileNavigation).toEqual([{ ecran: 'accueil' }, { ecran: 'aide' }]);
    act(() => declencherRetour());
    expect(ecranMontre()).toBe('ecran-aide');
    const avant = temoin.comptages;
    act(() => declencherRetour());
    expect(ecranMontre()).toBe('ecran-accueil');
    await waitFor(() => expect(temoin.comptages).toBe(avant + 1));
    act(() => declencherRetour());
    expect(ecranMontre()).toBe('ecran-accueil');
  });

  it('le bouton Retour du navigateur agit comme un Retour de la page', () => {
    fireEvent.click(screen.getByTestId('nav-apropos'));
    act(() => {
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    expect(ecranMontre()).toBe('ecran-accueil');
  });

  it('le même module deux fois n’empile rien mais remet la liste ; le tableau de bord vide la pile', () => {
    fireEvent.click(screen.getByTestId('nav-module1'));
    act(() => contexteCourant().mettreAJour({ vueModule: 'fiche' }));
    fireEvent.click(screen.getByTestId('nav-module1'));
    expect(contexteCourant().etat.pileNavigation).toEqual([{ ecran: 'accueil' }]);
    expect(contexteCourant().etat.vueModule).toBe('liste');
    fireEvent.click(screen.getByTestId('nav-formation'));
    fireEvent.click(screen.getByTestId('nav-accueil'));
    expect(contexteCourant().etat.pileNavigation).toEqual([]);
  });

  it('un formulaire modifié retient la navigation : Retour ferme le dialogue, « Quitter sans enregistrer » part', () => {
    fireEvent.click(screen.getByTestId('nav-module1'));
    act(() => contexteCourant().mettreAJour({ formulaireModifie: true, vueModule: 'formulaire' }));
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    const tiroir = screen.getByTestId('drawer-modules');
    fireEvent.click(within(tiroir).getByText('Récoltes Vivrières & Cultures de Rente'));
    expect(screen.queryByTestId('drawer-modules')).toBeNull();
    expect(screen.getByTestId('modal-protection-nav').getAttribute('aria-label')).toBe('Quitter le formulaire en cours');
    act(() => declencherRetour());
    expect(screen.queryByTestId('modal-protection-nav')).toBeNull();
    expect(contexteCourant().etat.formulaireModifie).toBe(true);
    expect(screen.getByTestId('ecran-module').textContent).toBe('module1');
    fireEvent.click(screen.getByTestId('nav-module4'));
    fireEvent.click(screen.getByRole('button', { name: 'Quitter sans enregistrer' }));
    expect(screen.getByTestId('ecran-module').textContent).toBe('module4');
    expect(contexteCourant().etat.formulaireModifie).toBe(false);
  });

  it('« Continuer la saisie » garde le formulaire et ses modifications', () => {
    fireEvent.click(screen.getByTestId('nav-module1'));
    act(() => contexteCourant().mettreAJour({ formulaireModifie: true }));
    fireEvent.click(screen.getByTestId('nav-aide'));
    fireEvent.click(screen.getByRole('button', { name: 'Continuer la saisie' }));
    expect(screen.queryByTestId('modal-protection-nav')).toBeNull();
    expect(ecranMontre()).toBe('ecran-module');
    expect(contexteCourant().etat.formulaireModifie).toBe(true);
  });

  it('un tiroir ouvert se ferme au Retour avant toute navigation', () => {
    fireEvent.click(screen.getByTestId('nav-aide'));
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    act(() => declencherRetour());
    expect(screen.queryByTestId('drawer-modules')).toBeNull();
    expect(ecranMontre()).toBe('ecran-aide');
  });
});

describe('droits', () => {
  it('un opérateur ne voit ni n’ouvre paramètres, équipe ou journal', async () => {
    await demarrer([compte('o', 'operateur')], 'o');
    for (const id of ['nav-equipe', 'nav-journal', 'bouton-parametres']) expect(screen.queryByTestId(id)).toBeNull();
    for (const ecran of ['equipe', 'journal', 'parametres'] as const) {
      act(() => contexteCourant().allerEcran(ecran));
      expect(ecranMontre()).toBe('ecran-accueil');
    }
  });

  it('un propriétaire ouvre le journal et son équipe', async () => {
    await demarrer([compte('a')], 'a');
    fireEvent.click(screen.getByTestId('nav-journal'));
    expect(ecranMontre()).toBe('ecran-journal');
    await waitFor(() => expect(contexteCourant().etat.entreesJournal).toEqual([{ id: 'j80' }]));
    fireEvent.click(screen.getByTestId('nav-equipe'));
    expect(ecranMontre()).toBe('ecran-equipe');
  });
});

describe('comptes du tableau de bord', () => {
  it.each([
    ['le propriétaire recompte le seul module écrit', false, true],
    ['un collaborateur garde les comptes de sa copie', true, false],
  ])('%s', async (_cas, collaborateur, recompte) => {
    const [autre, ecrit] = modulesMetier;
    const compter = vi.fn(async (modules?: readonly DescripteurModule[]) =>
      modules ? Object.fromEntries(modules.map((module) => [module.id, 5])) : { [autre.id]: 2, [ecrit.id]: 0 },
    );
    sessionStorage.setItem(CLE_SESSION_UID, 'a');
    render(<ApplicationRacine base={{ ...base([compte('a')]), compter }} />);
    await waitFor(() => expect(screen.queryByText(/^Chargement de/)).toBeNull());
    if (collaborateur) act(() => contexteCourant().mettreAJour({ modeCollaborateur: true }));
    compter.mockClear();

    await act(() => placerFiches(ecrit.table, [{ id: 'f1', op_uuid: 'o1', version_enregistrement: 1, cree_le: 'a', modifie_le: 'a', est_exemple: false, est_formation: false }]));

    if (recompte) {
      expect(compter).toHaveBeenCalledWith([ecrit]);
      await waitFor(() => expect(contexteCourant().etat.comptesParModule).toEqual({ [autre.id]: 2, [ecrit.id]: 5 }));
    } else {
      expect(compter).not.toHaveBeenCalled();
    }
    await viderBase();
  });
});
