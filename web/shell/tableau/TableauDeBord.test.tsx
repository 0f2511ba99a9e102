// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { Compte } from '../../foundation/secrets/compte';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut, type Structure } from '../../foundation/store/types';
import { compterFichesLocales, type ComptesParModule } from '../services/comptage/compterFiches';
import { TableauDeBord, type ProprietesTableauDeBord } from './TableauDeBord';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

const awa: Compte = {
  id: 'c1',
  identifiant: 'awa',
  nom_affiche: 'awa',
  nom_complet: 'Awa Diallo',
  role: 'proprietaire',
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '2026-01-01T00:00:00.000Z',
};

type Rappels = Pick<ProprietesTableauDeBord, 'onVersionAcquittee' | 'ouvrirModule' | 'onOuvrirMisesAJour' | 'onOuvrirGuide' | 'onOuvrirSynthese'>;

function monter(autres: Partial<ProprietesTableauDeBord> = {}) {
  const rappels: Rappels = {
    onVersionAcquittee: vi.fn(),
    ouvrirModule: vi.fn(),
    onOuvrirMisesAJour: vi.fn(),
    onOuvrirGuide: vi.fn(),
    onOuvrirSynthese: vi.fn(),
  };
  // The root's part: the counts live above the dashboard and are recounted after the samples.
  function Racine() {
    const [comptes, setComptes] = useState<ComptesParModule>(autres.comptesParModule ?? {});
    return (
      <TableauDeBord
        structure={{ ...structureParDefaut, nomOrganisme: 'Ferme Kaya' }}
        utilisateur={awa}
        modeCollaborateur={false}
        enLigne
        versionAccueil={null}
        identifiantAppareil="TVX-0A1B2C3D"
        onExemplesCharges={async () => setComptes(await compterFichesLocales())}
        {...rappels}
        {...autres}
        comptesParModule={comptes}
      />
    );
  }
  render(<Racine />);
  return rappels;
}

const entreesGeneration = async () => (await lireEntreesJournal()).filter((e) => e.action === 'GENERATION_EXEMPLES');
const kpi = (libelle: string) => screen.getByText(libelle).nextElementSibling?.textContent;

beforeEach(async () => {
  localStorage.clear();
  await viderBase();
});
afterEach(cleanup);

describe('en-tête', () => {
  it('nomme la structure, le pays, la devise et la session', () => {
    monter();
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Tableau de bord — Ferme Kaya');
    expect(document.querySelector('.talmor-accueil-session')?.textContent).toBe(
      'République du Congo · FCFA · Session : Awa Diallo (Propriétaire)',
    );
    const puces = [...document.querySelectorAll('.talmor-session-chips .talmor-chip')].map((p) => p.textContent);
    expect(puces).toEqual(['République du Congo · FCFA', 'Awa Diallo (Propriétaire)']);
  });

  it('un code pays inconnu montre la République du Congo', () => {
    monter({ structure: { ...structureParDefaut, paysCode: 'ZZ', devise: 'CDF' } as Structure });
    expect(document.querySelector('.talmor-accueil-session')?.textContent).toContain('République du Congo · CDF');
  });
});

describe('indicateurs et accès rapide', () => {
  it('compte le total, les modules et l’appareil ; un appui ouvre le module', () => {
    const rappels = monter({ comptesParModule: { module1: 3, module5: 2 } });
    expect(kpi('Total enregistrements')).toBe('5');
    expect(kpi('Modules intégrés')).toBe('5');
    expect(kpi('ID court appareil')).toBe('TVX-0A1B2C3D');
    const boutons = document.querySelectorAll('.talmor-quick-mod-btn');
    expect([...boutons].map((b) => b.querySelector('.talmor-badge')?.textContent)).toEqual(['3', '0', '0', '0', '2']);
    expect(within(boutons[0] as HTMLElement).getByText(modulesMetier[0].nom)).toBeTruthy();
    fireEvent.click(boutons[4]);
    expect(rappels.ouvrirModule).toHaveBeenCalledWith('module5');
    expect(screen.queryByTestId('charger-exemples-accueil')).toBeNull();
  });

  it.each([
    [true, 'Wi-Fi synchronisé'],
    [false, 'Hors ligne'],
  ])('collaborateur en ligne %s : %s', (enLigne, texte) => {
    monter({ modeCollaborateur: true, enLigne });
    expect(kpi('Mode collaborateur')).toBe(texte);
    expect(screen.queryByText('ID court appareil')).toBeNull();
  });

  it('sans identifiant d’appareil : « Local »', () => {
    monter({ identifiantAppareil: null });
    expect(kpi('ID court appareil')).toBe('Local');
  });

  it('sans écran d’aide ni synthèse branchés, leurs boutons n’apparaissent pas', () => {
    monter({ onOuvrirGuide: undefined, onOuvrirSynthese: undefined });
    expect(screen.queryByText('Guide interactif')).toBeNull();
    expect(screen.queryByTestId('btn-pdf-synthese-accueil')).toBeNull();
  });

  it('la synthèse et le guide', () => {
    const rappels = monter();
    fireEvent.click(screen.getByTestId('btn-pdf-synthese-accueil'));
    fireEvent.click(screen.getByText('Guide interactif'));
    expect(rappels.onOuvrirSynthese).toHaveBeenCalledOnce();
    expect(rappels.onOuvrirGuide).toHaveBeenCalledOnce();
  });
});

describe('exemples', () => {
  it('une installation vide propose les exemples ; après chargement, chaque module a ses exemples et le bouton part', async () => {
    monter();
    fireEvent.click(screen.getByTestId('charger-exemples-accueil'));
    await waitFor(() => expect(screen.queryByTestId('charger-exemples-accueil')).toBeNull());
    const attendu = modulesMetier.map((m) => String(m.exemples.length));
    const badges = [...document.querySelectorAll('.talmor-quick-mod-btn .talmor-badge')].map((b) => b.textContent);
    expect(badges).toEqual(attendu);
    const [entree] = await entreesGeneration();
    expect(entree.utilisateur).toBe('awa');
  });

  it('un second appui pendant le chargement ne lance rien', async () => {
    monter();
    const bouton = screen.getByTestId('charger-exemples-accueil') as HTMLButtonElement;
    fireEvent.click(bouton);
    fireEvent.click(bouton);
    expect(bouton.textContent).toBe('Chargement des exemples…');
    expect(bouton.disabled).toBe(true);
    await waitFor(() => expect(screen.queryByTestId('charger-exemples-accueil')).toBeNull());
    expect(await entreesGeneration()).toHaveLength(1);
  });

  it.each([
    ['un lecteur', { utilisateur: { ...awa, role: 'lecteur' } as Compte }],
    ['un collaborateur', { modeCollaborateur: true }],
  ])('%s ne voit jamais le bouton', (_qui, autres) => {
    monter(autres);
    expect(screen.queryByTestId('charger-exemples-accueil')).toBeNull();
  });
});

describe('carte de version installée', () => {
  it('« Fermer » l’acquitte ; « Lire le journal » l’acquitte et ouvre les mises à jour', () => {
    const rappels = monter({ versionAccueil: '2.2.0' });
    const carte = screen.getByTestId('carte-version-installee');
    expect(carte.textContent).toContain('Version 2.2.0 installée');
    expect(carte.textContent).toContain("Vos données sont intactes. L'application fonctionne 100 % hors ligne.");
    localStorage.setItem('talmor-post-update-welcome-version', '2.2.0');
    fireEvent.click(within(carte).getByText('Fermer'));
    expect(localStorage.getItem('talmor-post-update-welcome-version')).toBeNull();
    expect(rappels.onVersionAcquittee).toHaveBeenCalledOnce();
    fireEvent.click(within(carte).getByText('Lire le journal des mises à jour'));
    expect(rappels.onOuvrirMisesAJour).toHaveBeenCalledOnce();
  });
});
