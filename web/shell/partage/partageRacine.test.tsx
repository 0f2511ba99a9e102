// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { Compte } from '../../foundation/secrets/compte';
import { ecransBranches } from '../ecrans/ecransBranches';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import type { ContexteRacine } from '../etat/contexteRacine';
import { CLE_SESSION_UID } from '../racine/demarrage';
import { lecturesBaseLocale } from '../services/demarrage/lecturesBase';
import { commandesRecues, installerHoteWifiEssai, type ServeurWifiEssai } from '../essais/hoteWifiEssai';
import { lireFiche } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { enregistrerComptes } from '../../foundation/roles/equipeStockee';

// PIN hashing and the store take their time on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const patron: Compte = {
  id: 'patron',
  identifiant: 'koffi',
  nom_affiche: 'koffi',
  nom_complet: 'Koffi Mensah',
  role: 'proprietaire',
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
};

const module = modulesMetier[0];
let serveur: ServeurWifiEssai;
let contexte: ContexteRacine | null = null;

// The real screens; the context the accueil screen receives is kept for the test.
const rendreReel = ecransBranches.accueil.rendre;
vi.spyOn(ecransBranches.accueil, 'rendre').mockImplementation((ctx) => {
  contexte = ctx;
  return rendreReel(ctx);
});

const ecriture = (id: string, nom: string) => ({
  op_uuid: `op-${id}`,
  type: 'upsert',
  table: module.table,
  record: { id, op_uuid: `op-${id}`, code_parcelle: id, nom_parcelle: nom },
  utilisateur: 'awa',
});

async function demarrer() {
  await enregistrerComptes([patron]);
  sessionStorage.setItem(CLE_SESSION_UID, 'patron');
  render(<ApplicationRacine base={lecturesBaseLocale} />);
  await screen.findByTestId('accueil');
}

beforeEach(async () => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  vi.stubGlobal('scrollTo', () => undefined);
  await viderBase();
  serveur = installerHoteWifiEssai();
  serveur.actif = true;
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('demandes pour rejoindre l’équipe', () => {
  it('la bannière montre la première demande ; Accepter puis Refuser décident, journalisent et passent à la suivante', async () => {
    serveur.demandes = [
      { id: 'demande-awa-0001', nom_complet: 'Awa Diallo', role: 'operateur', device_label: 'Tecno Spark', collaborateur_id: 'awa' },
      { id: 'demande-moussa', nom_complet: 'Moussa Traoré', role: 'gestionnaire', device_label: 'iPhone' },
    ];
    await demarrer();
    const banniere = await screen.findByTestId('banniere-demandes-wifi');
    expect(banniere.textContent).toBe("Awa Diallo (Opérateur · Tecno Spark) demande à rejoindre l'équipeAccepterRefuser");
    fireEvent.click(within(banniere).getByTestId('btn-accepter-demande-wifi'));
    await waitFor(() => expect(screen.getByTestId('banniere-demandes-wifi').textContent).toContain('Moussa Traoré (Gestionnaire · iPhone)'));
    await waitFor(() => expect(contexte?.etat.messageEquipe).toBe("Awa Diallo est connecté à l'équipe : données et droits synchronisés."));
    fireEvent.click(screen.getByTestId('btn-refuser-demande-wifi'));
    await waitFor(() => expect(screen.queryByTestId('banniere-demandes-wifi')).toBeNull());
    await waitFor(() => expect(contexte?.etat.messageEquipe).toBe('Demande de Moussa Traoré refusée.'));
    expect(serveur.decisions).toEqual([
      { demandeId: 'demande-awa-0001', accepter: true },
      { demandeId: 'demande-moussa', accepter: false },
    ]);
    const entrees = await lireEntreesJournal();
    expect(entrees.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['koffi', 'APPROBATION_WIFI', 'Awa Diallo', 'demande-awa-'],
      ['koffi', 'REFUS_WIFI', 'Moussa Traoré', 'demande-mous'],
    ]);
    // Each decision is followed by a cycle, which pulls what it changed on the server.
    const commandes = commandesRecues(serveur);
    const decisions = commandes.flatMap((commande, i) => (commande === 'decider_demande_wifi' ? [i] : []));
    expect(decisions.map((i) => commandes.indexOf('tirer_mutations_wifi', i) > i)).toEqual([true, true]);
  });

  it('une décision que le serveur refuse le dit sur l’écran d’équipe', async () => {
    serveur.demandes = [{ id: 'd1', nom_complet: 'Awa', role: 'lecteur', device_label: 'PC' }];
    serveur.echecs.decider_demande_wifi = 'Serveur indisponible';
    await demarrer();
    fireEvent.click(await screen.findByTestId('btn-accepter-demande-wifi'));
    await waitFor(() => expect(contexte?.etat.messageEquipe).toBe('Impossible de traiter cette demande pour le moment.'));
    expect(screen.getByTestId('btn-accepter-demande-wifi')).toHaveProperty('disabled', false);
  });
});

describe('écritures des collaborateurs', () => {
  it('arrivent toutes les 2 secondes, même verrouillé, dans les compteurs du tableau de bord et la liste ouverte', async () => {
    await demarrer();
    expect(screen.getByTestId('kpi-total-fiches').textContent).toContain('0');
    serveur.mutations = [ecriture('PAR-1', 'Bas-fond du marigot')];
    await waitFor(() => expect(screen.getByTestId('kpi-total-fiches').textContent).toContain('1'), { timeout: 5_000 });

    act(() => contexte?.ouvrirModule(module.id));
    await screen.findByText('Bas-fond du marigot');
    serveur.mutations = [ecriture('PAR-2', 'Colline aux manguiers')];
    await screen.findByText('Colline aux manguiers', undefined, { timeout: 5_000 });

    act(() => contexte?.operations.verrouillerOuDeconnecter());
    serveur.mutations = [ecriture('PAR-3', 'Plateau')];
    await waitFor(async () => expect(await lireFiche(module.table, 'PAR-3')).toBeDefined(), { timeout: 5_000 });
  });
});

describe('un tirage encore en route quand le partage s’arrête', () => {
  it('n’affiche aucune demande à accepter et ne publie rien, mais garde les écritures qu’il apporte', async () => {
    await demarrer();
    let liberer: (() => void) | null = null;
    serveur.avantTirage = () => new Promise<void>((r) => (liberer = r));
    await waitFor(() => expect(liberer).not.toBeNull(), { timeout: 5_000 });
    fireEvent.click(screen.getByTestId('nav-equipe'));
    fireEvent.click(await screen.findByText('Arrêter le partage Wi-Fi'));
    await screen.findByText('Activer le partage Wi-Fi local');
    const snapshotsAvant = serveur.snapshots.length;
    serveur.demandes = [{ id: 'd1', nom_complet: 'Awa Diallo', role: 'operateur', device_label: 'Tecno' }];
    serveur.mutations = [ecriture('PAR-9', 'Parcelle tardive')];
    act(() => liberer?.());
    await waitFor(async () => expect(await lireFiche(module.table, 'PAR-9')).toBeDefined());
    expect(screen.queryByTestId('banniere-demandes-wifi')).toBeNull();
    expect(screen.getByTestId('badge-serveur-wifi').textContent).toBe('Partage arrêté');
    expect(serveur.snapshots).toHaveLength(snapshotsAvant);
  });
});
