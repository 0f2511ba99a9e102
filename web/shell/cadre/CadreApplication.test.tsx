// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { contexteCourant, ecransEssai } from '../essais/ecransEssai';
import { compteEssai, demarrerRacine, ecranMontre } from '../essais/racineEssai';

vi.mock('../ecrans/ecransBranches', async (reel) => (await import('../essais/ecransEssai')).avecEcransEssai(await reel()));
vi.mock('../ecrans/branchementsAccueil', async (reel) => (await import('../essais/ecransEssai')).avecVuesEssai(await reel()));

function fenetre(largeur: number, hauteur = 900) {
  vi.stubGlobal('innerWidth', largeur);
  vi.stubGlobal('innerHeight', hauteur);
}

beforeEach(() => {
  fenetre(1366, 768);
  vi.stubGlobal('scrollTo', () => undefined);
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  document.documentElement.className = '';
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const ouvrir = () => demarrerRacine([compteEssai('a')], 'a');

describe('en-tête', () => {
  it('dans l’ordre : menu, bascule de la barre latérale, logos, titre ; thème, paramètres, verrou', async () => {
    await ouvrir();
    const entete = document.querySelector('header.talmor-header') as HTMLElement;
    expect(within(entete).queryByTestId('btn-retour-header')).toBeNull();
    expect(within(entete).getByTestId('bouton-menu-mobile').getAttribute('aria-label')).toBe('Menu principal');
    expect(within(entete).getByText('Masquer menu')).toBeTruthy();
    expect(within(entete).getByAltText('Logo officiel TALMOR')).toBeTruthy();
    expect(within(entete).getByTestId('titre-app-header').tagName).toBe('H1');
    expect(within(entete).getByTestId('bouton-theme').getAttribute('aria-label')).toBe('Changer de thème');
    expect(within(entete).getByTestId('bouton-parametres').getAttribute('aria-label')).toBe('Paramètres');
    const verrou = within(entete).getByTestId('bouton-verrouiller');
    expect([verrou.getAttribute('aria-label'), verrou.getAttribute('title')]).toEqual(['Verrouiller la session', 'Verrouiller (a)']);
  });

  it('le bouton Retour n’existe qu’hors du tableau de bord et la bascule replie la barre latérale', async () => {
    await ouvrir();
    fireEvent.click(screen.getByTestId('nav-aide'));
    expect(screen.getByTestId('btn-retour-header').className).toContain('talmor-tablet-only');
    fireEvent.click(screen.getByText('Masquer menu'));
    expect(document.querySelector('.talmor-sidebar')?.className).toBe('talmor-sidebar replie');
    expect(screen.getByText('Afficher menu')).toBeTruthy();
  });

  it('le thème bascule, s’applique à la page et se garde pour le compte', async () => {
    await ouvrir();
    expect(document.documentElement.getAttribute('data-theme')).toBe('clair');
    fireEvent.click(screen.getByTestId('bouton-theme'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('sombre');
    expect(localStorage.getItem('talmor-theme-a')).toBe('sombre');
    expect(screen.getByTestId('bouton-theme').querySelector('img')?.getAttribute('src')).toBe('./icones/mode-clair.svg');
  });

  it('les préférences d’affichage du formulaire sont posées sur la page', async () => {
    await ouvrir();
    expect(document.documentElement.style.getPropertyValue('--talmor-field-height')).toBe('44px');
    expect(document.documentElement.style.getPropertyValue('--talmor-label-gap')).toBe('8px');
  });
});

describe('tiroirs et barres', () => {
  it('le bouton de menu ouvre « Modules » et ferme « Plus » ; Retour et Fermer le ferment', async () => {
    await ouvrir();
    fireEvent.click(screen.getByTestId('btn-nav-plus'));
    expect(screen.getByTestId('drawer-plus').getAttribute('aria-label')).toBe('Menu Plus');
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    expect(screen.queryByTestId('drawer-plus')).toBeNull();
    expect(screen.getByTestId('bouton-menu-mobile').getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(screen.getByTestId('retour-drawer-modules'));
    expect(screen.queryByTestId('drawer-modules')).toBeNull();
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    fireEvent.click(screen.getByTestId('fermer-drawer-modules'));
    expect(screen.queryByTestId('drawer-modules')).toBeNull();
  });

  it('l’entrée de thème d’un tiroir bascule et ferme le tiroir', async () => {
    await ouvrir();
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    fireEvent.click(screen.getByTestId('drawer-theme'));
    expect(screen.queryByTestId('drawer-modules')).toBeNull();
    expect(document.documentElement.getAttribute('data-theme')).toBe('sombre');
  });

  it('la barre du bas se cache sur les paramètres et sur le formulaire d’un module, pas sur sa liste', async () => {
    await ouvrir();
    const barre = () => screen.getByTestId('barre-navigation-bas').className;
    expect(barre()).toBe('talmor-bottom-nav');
    act(() => contexteCourant().allerEcran('parametres'));
    expect(barre()).toContain('talmor-bnav-hidden');
    fireEvent.click(screen.getByTestId('nav-module1'));
    expect(barre()).toBe('talmor-bottom-nav');
    act(() => contexteCourant().mettreAJour({ vueModule: 'formulaire' }));
    expect(barre()).toContain('talmor-bnav-hidden');
  });

  it('la barre contextuelle : titre du registre, Retour, et Accueil qui vide la pile', async () => {
    await ouvrir();
    expect(screen.queryByTestId('barre-contextuelle-ecran')).toBeNull();
    fireEvent.click(screen.getByTestId('nav-aide'));
    fireEvent.click(screen.getByTestId('nav-apropos'));
    const barre = screen.getByTestId('barre-contextuelle-ecran');
    expect(barre.querySelector('.talmor-ctx-title')?.textContent).toBe('À propos');
    fireEvent.click(within(barre).getByTestId('btn-retour-contextuel'));
    expect(screen.getByTestId('ecran-aide')).toBeTruthy();
    fireEvent.click(screen.getByTestId('btn-accueil-contextuel'));
    expect(screen.getByTestId('ecran-accueil')).toBeTruthy();
    expect(contexteCourant().etat.pileNavigation).toEqual([]);
  });

  it('le point de rappel des mises à jour suit l’état, masqué aux technologies d’assistance', async () => {
    await ouvrir();
    act(() => contexteCourant().mettreAJour({ rappelMajVisible: true }));
    const point = screen.getByTestId('nav-mises-a-jour').querySelector('.talmor-maj-dot');
    expect(point?.getAttribute('title')).toBe('Pensez à vérifier les mises à jour si vous le souhaitez');
    expect(point?.getAttribute('aria-hidden')).toBe('true');
    act(() => contexteCourant().mettreAJour({ rappelMajVisible: false }));
    expect(screen.getByTestId('nav-mises-a-jour').querySelector('.talmor-maj-dot')).toBeNull();
  });

  it('la bannière du mode formation ramène au mode opérationnel', async () => {
    await ouvrir();
    act(() => contexteCourant().mettreAJour({ modeFormation: true }));
    expect(screen.getByText('Mode formation — Données fictives isolées')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Revenir au mode opérationnel' }));
    expect(screen.queryByText('Mode formation — Données fictives isolées')).toBeNull();
  });
});

describe('mise en page', () => {
  it('passer sous 640 px pose la classe téléphone et relit les préférences du téléphone', async () => {
    await ouvrir();
    expect(contexteCourant().etat.miseEnPageTelephone).toBe(false);
    fenetre(390, 844);
    act(() => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(document.documentElement.classList.contains('talmor-apk-phone')).toBe(true);
    expect(contexteCourant().etat.miseEnPageTelephone).toBe(true);
    expect(contexteCourant().etat.preferencesAffichageCourantes).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });

  it('sur téléphone, un champ texte sous le doigt lève la classe du clavier ; une case à cocher non ; la sortie attend 40 ms', async () => {
    fenetre(390, 844);
    await ouvrir();
    const texte = document.createElement('input');
    const coche = document.createElement('input');
    coche.type = 'checkbox';
    document.body.append(texte, coche);
    const clavier = () => document.documentElement.classList.contains('talmor-kb-open');
    vi.useFakeTimers();
    try {
      coche.focus();
      expect(clavier()).toBe(false);
      texte.focus();
      expect(clavier()).toBe(true);
      texte.blur();
      expect(clavier()).toBe(true);
      vi.advanceTimersByTime(40);
      expect(clavier()).toBe(false);
    } finally {
      vi.useRealTimers();
      texte.remove();
      coche.remove();
    }
  });
});

describe('collaborateur', () => {
  it('ni paramètres, ni mises à jour, ni équipe, ni journal ; le verrou déconnecte le Wi-Fi', async () => {
    await ouvrir();
    act(() => contexteCourant().mettreAJour({ modeCollaborateur: true }));
    for (const id of ['bouton-parametres', 'nav-equipe', 'nav-journal', 'nav-mises-a-jour']) expect(screen.queryByTestId(id)).toBeNull();
    expect(screen.getByTestId('bouton-verrouiller').getAttribute('aria-label')).toBe('Déconnecter la session Wi-Fi');
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    expect(within(screen.getByTestId('drawer-modules')).getByText('Déconnexion Wi-Fi')).toBeTruthy();
    act(() => contexteCourant().allerEcran('journal'));
    expect(screen.getByTestId('ecran-accueil')).toBeTruthy();
    act(() => contexteCourant().mettreAJour({ ecranCourant: 'journal' }));
    expect(screen.queryByTestId('ecran-journal')).toBeNull();
  });
});

function Panne(): never {
  throw new Error('valeur inattendue');
}

describe('écran en panne', () => {
  it("un écran en panne laisse l'en-tête et la navigation ; « Retour à l'accueil » rouvre le tableau de bord", async () => {
    // React reports every caught fault on the console; the test looks at the page instead.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(ecransEssai.apropos, 'rendre').mockImplementation(() => <Panne />);
    await demarrerRacine([compteEssai('a')], 'a');
    act(() => contexteCourant().allerEcran('apropos'));
    expect(screen.getByTestId('erreur-affichage').textContent).toContain("Impossible d'afficher cet écran.");
    expect(document.querySelector('header.talmor-header')).not.toBeNull();
    fireEvent.click(screen.getByTestId('btn-retour-erreur-affichage'));
    expect(ecranMontre()).toBe('ecran-accueil');
    expect(screen.queryByTestId('erreur-affichage')).toBeNull();
  });
});
