// @vitest-environment jsdom
// The sync-package road through the real root and team screen: export, import
// in an emptied store, import again, a refused file, and a conflict settled.
import 'fake-indexeddb/auto';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { FicheModule } from '../../foundation/modules/types';
import type { Compte } from '../../foundation/secrets/compte';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import { lireFichierTexte } from '../../interface/lectureFichier';
import { CLE_SESSION_UID } from '../racine/demarrage';
import { lecturesBaseLocale } from '../services/demarrage/lecturesBase';
import { lireFiche, lireFichesTable, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { enregistrerComptes } from '../../foundation/roles/equipeStockee';

vi.setConfig({ testTimeout: 20_000 });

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

const { table, champs } = modulesMetier[0];
const fiche = (id: string, version: number, nom: string) =>
  ({
    id,
    op_uuid: `op-${id}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-05-01T08:00:00.000Z',
    modifie_le: '2026-05-01T08:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    [champs[0].cle]: nom,
  }) as FicheModule;

let telecharges: Blob[] = [];
const message = () => screen.getByTestId('message-equipe').textContent;

async function ouvrirEquipe() {
  await enregistrerComptes([patron]);
  sessionStorage.setItem(CLE_SESSION_UID, 'patron');
  render(<ApplicationRacine base={lecturesBaseLocale} />);
  fireEvent.click(await screen.findByTestId('nav-equipe'));
  await screen.findByTestId('btn-exporter-paquet-sync');
}

function choisir(fichier: File) {
  fireEvent.change(screen.getByTestId('input-importer-paquet-sync'), { target: { files: [fichier] } });
}

beforeEach(async () => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  vi.stubGlobal('scrollTo', () => undefined);
  telecharges = [];
  URL.createObjectURL = (blob: Blob) => {
    telecharges.push(blob);
    return 'blob:paquet';
  };
  URL.revokeObjectURL = () => undefined;
  // The download link is clicked; jsdom cannot follow it.
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
  await viderBase();
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('paquets de synchronisation depuis l’écran Équipe', () => {
  it('exporte, puis réimporte dans une base vidée les mêmes fiches ; un second import n’ajoute rien', async () => {
    await placerFiches(table, [fiche('p1', 1, 'Bas-fond'), fiche('p2', 4, 'Colline')]);
    await ouvrirEquipe();
    fireEvent.click(screen.getByTestId('btn-exporter-paquet-sync'));
    await waitFor(() => expect(message()).toMatch(/^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier « sync-tvx-\d+\.json » téléchargé\.$/));
    const texte = await lireFichierTexte(telecharges[0]);
    await viderBase();

    choisir(new File([texte], 'sync.json', { type: 'application/json' }));
    await waitFor(() => expect(message()).toBe('Synchronisation : 2 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.'));
    expect(await lireFichesTable(table)).toEqual([fiche('p1', 1, 'Bas-fond'), fiche('p2', 4, 'Colline')]);

    choisir(new File([texte], 'sync.json', { type: 'application/json' }));
    await waitFor(() => expect(message()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.'));
  });

  it('refuse en français un fichier qui n’est pas un paquet, sans rien changer', async () => {
    await placerFiches(table, [fiche('p1', 1, 'Bas-fond')]);
    await ouvrirEquipe();
    choisir(new File(['{"version": 1, "iv": "abc"}'], 'sauvegarde.talmor.json'));
    await waitFor(() => expect(message()).toContain("n'est pas un paquet de synchronisation"));
    expect(await lireFichesTable(table)).toEqual([fiche('p1', 1, 'Bas-fond')]);
  });

  it('un conflit importé ouvre le dialogue ; garder la version locale l’écrit en version suivante et le dit', async () => {
    await placerFiches(table, [fiche('p1', 2, 'Bas-fond')]);
    await ouvrirEquipe();
    choisir(new File([JSON.stringify({ tables: { [table]: [fiche('p1', 2, 'Marigot')] } })], 'sync.json'));
    const dialogue = await screen.findByTestId('modal-conflits-sync');
    expect(message()).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(dialogue.textContent).toContain('Conflit de synchronisation (1 restant)');
    fireEvent.click(screen.getByTestId('conflit-garder-local'));
    await waitFor(() => expect(screen.queryByTestId('modal-conflits-sync')).toBeNull());
    expect(message()).toBe('Conflit résolu sur p1 (version locale conservée).');
    expect(await lireFiche(table, 'p1')).toMatchObject({ [champs[0].cle]: 'Bas-fond', version_enregistrement: 3 });
  });
});
