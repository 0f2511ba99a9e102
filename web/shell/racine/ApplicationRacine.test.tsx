// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EntreeJournal } from '../../foundation/journal/entree';
import type { Compte } from '../../foundation/secrets/compte';
import type { EcransBranches, VuesBranchees } from '../ecrans/ecransBranches';
import { clesEcrans } from '../navigation/registreEcrans';
import { declencherRetour } from '../navigation/retour';
import { ApplicationRacine } from './ApplicationRacine';
import type { ContexteRacine } from './contexteRacine';
import { CLE_SESSION_UID, type LecturesBaseLocale } from './demarrage';

const compte = (id: string, role: Compte['role'] = 'proprietaire'): Compte => ({
  id,
  identifiant: id,
  nom_affiche: id,
  nom_complet: id,
  role,
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
});

let contexte: ContexteRacine;
let comptages: number;

/** Every screen plugged in as a bare section that hands the test the root's context. */
const ecrans: EcransBranches = Object.fromEntries(
  clesEcrans.map((cle) => [
    cle,
    {
      rendre: (ctx: ContexteRacine) => {
        contexte = ctx;
        return <section data-testid={`ecran-${cle}`}>{cle === 'module' ? ctx.moduleCourant.id : cle}</section>;
      },
    },
  ]),
);

const vues: VuesBranchees = {
  assistantInitialisation: (ctx) => {
    contexte = ctx;
    return <p>assistant</p>;
  },
  deverrouillage: (ctx) => {
    contexte = ctx;
    return <p>verrou : {ctx.etat.raisonVerrouillage}</p>;
  },
};

function base(comptes: Compte[] = []): LecturesBaseLocale {
  return {
    comptes: async () => comptes,
    parametre: async () => undefined,
    meta: async () => undefined,
    compter: async () => {
      comptages += 1;
      return {};
    },
    journalRecent: async (nombre) => [{ id: `j${nombre}` } as EntreeJournal],
  };
}

async function demarrer(comptes: Compte[], session?: string) {
  if (session) sessionStorage.setItem(CLE_SESSION_UID, session);
  render(<ApplicationRacine ecrans={ecrans} vues={vues} base={base(comptes)} />);
  await waitFor(() => expect(screen.queryByText(/^Chargement de/)).toBeNull());
}

const ecranMontre = () => screen.getByTestId(/^ecran-/).getAttribute('data-testid');

beforeEach(() => {
  comptages = 0;
  vi.stubGlobal('innerWidth', 800);
  vi.stubGlobal('innerHeight', 1280);
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('démarrage', () => {
  it('montre le chargement, puis l’assistant dans le cadre compact quand aucun compte n’existe', async () => {
    render(<ApplicationRacine ecrans={ecrans} vues={vues} base={base()} />);
    expect(screen.getByText('Chargement de TALMOR Terres Vives Pro...')).toBeTruthy();
    await screen.findByText('assistant');
    expect(screen.getByTestId('logo-app-hdr').getAttribute('alt')).toBe('Logo HDR TALMOR Terres Vives Pro');
    expect(screen.getByTestId('titre-app-header').textContent).toBe('TALMOR Terres Vives Pro');
    expect(screen.getByAltText('Logo TALMOR')).toBeTruthy();
    expect(contexte.etat.structureCourante.nomOrganisme).toBe('Mon Entreprise');
    expect(contexte.etat.numeroWhatsapp).toBe('+242 ');
  });

  it('des comptes sans session ouvrent le verrou ; le bon PIN ouvre le tableau de bord et garde la session', async () => {
    await demarrer([compte('a'), compte('b')]);
    expect(screen.getByText(/^verrou : Saisissez votre code PIN à 6 chiffres/)).toBeTruthy();
    expect(contexte.etat.comptesLocaux).toHaveLength(2);
    act(() => contexte.onConnecte(compte('b')));
    expect(ecranMontre()).toBe('ecran-accueil');
    expect(sessionStorage.getItem(CLE_SESSION_UID)).toBe('b');
  });

  it('une session ouverte dans cet onglet mène droit au tableau de bord, avec les comptages', async () => {
    await demarrer([compte('a')], 'a');
    expect(ecranMontre()).toBe('ecran-accueil');
    expect(comptages).toBe(1);
  });

  it('une base qui refuse de s’ouvrir : le message, ce qu’il faut faire, et un nouvel essai qui aboutit', async () => {
    let essais = 0;
    const fragile = base();
    fragile.comptes = async () => {
      essais += 1;
      if (essais === 1) throw new Error('UnknownError: Internal error opening backing store');
      return [];
    };
    render(<ApplicationRacine ecrans={ecrans} vues={vues} base={fragile} />);
    const alerte = await screen.findByTestId('erreur-demarrage');
    expect(alerte.getAttribute('role')).toBe('alert');
    expect(alerte.textContent).toContain("Impossible d'ouvrir les données enregistrées sur cet ordinateur.");
    expect(alerte.textContent).toContain('Fermez les autres fenêtres de TALMOR Terres Vives Pro');
    expect(alerte.textContent).toContain('place libre sur le disque');
    expect(alerte.textContent).toContain('Internal error opening backing store');
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await screen.findByText('assistant');
  });
});

describe('navigation', () => {
  beforeEach(() => demarrer([compte('a')], 'a'));

  it('un écran ouvert par le menu latéral, puis Retour jusqu’au tableau de bord qui recompte', async () => {
    fireEvent.click(screen.getByTestId('nav-aide'));
    expect(ecranMontre()).toBe('ecran-aide');
    fireEvent.click(screen.getByTestId('nav-module2'));
    expect(screen.getByTestId('ecran-module').textContent).toBe('module2');
    expect(contexte.etat.pileNavigation).toEqual([{ ecran: 'accueil' }, { ecran: 'aide' }]);
    act(() => declencherRetour());
    expect(ecranMontre()).toBe('ecran-aide');
    const avant = comptages;
    act(() => declencherRetour());
    expect(ecranMontre()).toBe('ecran-accueil');
    await waitFor(() => expect(comptages).toBe(avant + 1));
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
    act(() => contexte.mettreAJour({ vueModule: 'fiche' }));
    fireEvent.click(screen.getByTestId('nav-module1'));
    expect(contexte.etat.pileNavigation).toEqual([{ ecran: 'accueil' }]);
    expect(contexte.etat.vueModule).toBe('liste');
    fireEvent.click(screen.getByTestId('nav-formation'));
    fireEvent.click(screen.getByTestId('nav-accueil'));
    expect(contexte.etat.pileNavigation).toEqual([]);
  });

  it('un formulaire modifié retient la navigation : Retour ferme le dialogue, « Quitter sans enregistrer » part', () => {
    fireEvent.click(screen.getByTestId('nav-module1'));
    act(() => contexte.mettreAJour({ formulaireModifie: true, vueModule: 'formulaire' }));
    fireEvent.click(screen.getByTestId('bouton-menu-mobile'));
    const tiroir = screen.getByTestId('drawer-modules');
    fireEvent.click(within(tiroir).getByText('Récoltes Vivrières & Cultures de Rente'));
    expect(screen.queryByTestId('drawer-modules')).toBeNull();
    expect(screen.getByTestId('modal-protection-nav').getAttribute('aria-label')).toBe('Quitter le formulaire en cours');
    act(() => declencherRetour());
    expect(screen.queryByTestId('modal-protection-nav')).toBeNull();
    expect(contexte.etat.formulaireModifie).toBe(true);
    expect(screen.getByTestId('ecran-module').textContent).toBe('module1');
    fireEvent.click(screen.getByTestId('nav-module4'));
    fireEvent.click(screen.getByRole('button', { name: 'Quitter sans enregistrer' }));
    expect(screen.getByTestId('ecran-module').textContent).toBe('module4');
    expect(contexte.etat.formulaireModifie).toBe(false);
  });

  it('« Continuer la saisie » garde le formulaire et ses modifications', () => {
    fireEvent.click(screen.getByTestId('nav-module1'));
    act(() => contexte.mettreAJour({ formulaireModifie: true }));
    fireEvent.click(screen.getByTestId('nav-aide'));
    fireEvent.click(screen.getByRole('button', { name: 'Continuer la saisie' }));
    expect(screen.queryByTestId('modal-protection-nav')).toBeNull();
    expect(ecranMontre()).toBe('ecran-module');
    expect(contexte.etat.formulaireModifie).toBe(true);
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
      act(() => contexte.allerEcran(ecran));
      expect(ecranMontre()).toBe('ecran-accueil');
    }
  });

  it('un propriétaire ouvre le journal et son équipe', async () => {
    await demarrer([compte('a')], 'a');
    fireEvent.click(screen.getByTestId('nav-journal'));
    expect(ecranMontre()).toBe('ecran-journal');
    await waitFor(() => expect(contexte.etat.entreesJournal).toEqual([{ id: 'j80' }]));
    fireEvent.click(screen.getByTestId('nav-equipe'));
    expect(ecranMontre()).toBe('ecran-equipe');
  });
});
