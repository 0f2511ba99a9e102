// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chiffrerSauvegarde } from '../../foundation/sauvegarde/sauvegarde';
import type { Compte } from '../../foundation/secrets/compte';
import { ecouterTablesModifiees } from '../../foundation/store/annonces';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { lireParametre } from '../../foundation/store/parametres';
import * as lectureFiches from '../../foundation/store/lectureFiches';
import { lireFichesTable, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut, type Structure } from '../../foundation/store/types';
import { ModaleSauvegarde } from './ModaleSauvegarde';
import { useEtatEssai } from '../essais/etatEssai';
import {
  changerPhraseSauvegarde,
  choisirFichierRestauration,
  confirmerRestauration,
  fermerModaleSauvegarde,
  ouvrirExportSauvegarde,
  validerModaleSauvegarde,
  type EtatSauvegardeRacine,
} from './operationsSauvegarde';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

const PARCELLES = 'parcelles_terres_vives';
const ITERATIONS = 1_000;
const fiche = (id: string) => ({ id, op_uuid: `op-${id}`, version_enregistrement: 1, cree_le: '', modifie_le: '', est_exemple: false, est_formation: false });

let messages: string[];
let structures: Structure[];
/** The tables the store announced as changed. */
let annoncees: string[];
let arreterEcoute: () => void;

function Banc() {
  const etatRacine = useEtatEssai<EtatSauvegardeRacine>({
    etatModaleSauvegarde: null,
    structureCourante: { ...structureParDefaut, nomOrganisme: 'Ferme locale' },
    utilisateurCourant: { identifiant: 'awa' } as Compte,
    messageParametres: '',
  });
  // Records what the dialog hands back to the root.
  const racine = {
    ...etatRacine,
    mettreAJour: (changement: Parameters<typeof etatRacine.mettreAJour>[0]) => {
      const champs = typeof changement === 'function' ? changement(etatRacine.lireEtat()) : changement;
      if (champs.messageParametres) messages.push(champs.messageParametres);
      if (champs.structureCourante) structures.push(champs.structureCourante);
      etatRacine.mettreAJour(champs);
    },
  };
  const modale = etatRacine.etat.etatModaleSauvegarde;
  return (
    <>
      <button type="button" onClick={() => ouvrirExportSauvegarde(racine)}>
        exporter
      </button>
      <input type="file" aria-label="restaurer" onChange={(e) => void choisirFichierRestauration(racine, e)} />
      {modale && (
        <ModaleSauvegarde
          etat={modale}
          onPhrase={(phrase) => changerPhraseSauvegarde(racine, phrase)}
          onValider={(e) => void validerModaleSauvegarde(racine, e, ITERATIONS)}
          onConfirmerRestauration={() => void confirmerRestauration(racine)}
          onAnnuler={() => fermerModaleSauvegarde(racine)}
        />
      )}
    </>
  );
}

const taper = (phrase: string) => fireEvent.change(screen.getByTestId('input-phrase-sauvegarde'), { target: { value: phrase } });
const valider = () => act(async () => void fireEvent.click(screen.getByTestId('confirmer-sauvegarde')));
const erreur = () => screen.queryByTestId('erreur-sauvegarde')?.textContent ?? null;

async function choisir(texte: string) {
  const fichier = new File([texte], 'tvx-sauvegarde-1.talmor.json', { type: 'application/json' });
  await act(async () => void fireEvent.change(screen.getByLabelText('restaurer'), { target: { files: [fichier] } }));
  await waitFor(() => expect(screen.queryByTestId('modal-sauvegarde')).not.toBeNull());
}

let invoquer: ReturnType<typeof vi.fn>;

beforeEach(async () => {
  messages = [];
  structures = [];
  await viderBase();
  annoncees = [];
  arreterEcoute = ecouterTablesModifiees((tables) => annoncees.push(...tables));
  invoquer = vi.fn(async () => 'C:\\Documents\\TALMOR Terres Vives Pro\\tvx-sauvegarde.talmor.json');
  vi.stubGlobal('__TALMOR__', { invoke: invoquer });
});

afterEach(() => {
  arreterEcoute();
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("l'export", () => {
  it('refuse 5 caractères sans rien écrire, efface l’erreur à la frappe, chiffre et enregistre avec 6', async () => {
    render(<Banc />);
    fireEvent.click(screen.getByText('exporter'));
    expect(screen.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' })).toBeTruthy();
    expect(screen.getByRole('heading').textContent).toBe('Exporter une sauvegarde chiffrée');
    taper('cinq5');
    await valider();
    expect(erreur()).toBe('La phrase secrète doit contenir au moins 6 caractères.');
    expect(invoquer).not.toHaveBeenCalled();
    taper('six666');
    expect(erreur()).toBeNull();
    await valider();
    await waitFor(() => expect(screen.queryByTestId('modal-sauvegarde')).toBeNull());
    expect(invoquer).toHaveBeenCalledTimes(1);
    expect(messages).toEqual([
      'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : C:\\Documents\\TALMOR Terres Vives Pro\\tvx-sauvegarde.talmor.json',
    ]);
  });

  it("un enregistrement refusé ferme la fenêtre et met l'échec dans le message des paramètres", async () => {
    invoquer.mockRejectedValueOnce('Disque plein');
    render(<Banc />);
    fireEvent.click(screen.getByText('exporter'));
    taper('phrase-secrete');
    await valider();
    await waitFor(() => expect(messages).toEqual(["Échec d'enregistrement Windows : Disque plein"]));
    expect(screen.queryByTestId('modal-sauvegarde')).toBeNull();
  });

  it("une erreur de construction garde la fenêtre ouverte avec son texte et la phrase tapée", async () => {
    vi.spyOn(lectureFiches, 'lireTablesFiches').mockRejectedValue(new Error('Base locale indisponible.'));
    render(<Banc />);
    fireEvent.click(screen.getByText('exporter'));
    taper('phrase-secrete');
    await valider();
    await waitFor(() => expect(erreur()).toBe('Base locale indisponible.'));
    expect((screen.getByTestId('input-phrase-sauvegarde') as HTMLInputElement).value).toBe('phrase-secrete');
    expect(messages).toEqual([]);
  });
});

describe('la restauration', () => {
  async function fichierSauvegarde(structure: Record<string, unknown> = { nomOrganisme: 'Ferme restaurée' }) {
    const contenu = {
      application: 'com.talmor.terres_vives',
      exporte_le: '2026-06-01T10:00:00.000Z',
      structure,
      [PARCELLES]: [fiche('p1'), fiche('p2')],
    };
    return JSON.stringify(await chiffrerSauvegarde(contenu as never, 'phrase-secrete', ITERATIONS), null, 2);
  }

  it("une mauvaise phrase garde la fenêtre ; la bonne montre ce qui sera remplacé ; la confirmation restaure", async () => {
    await placerFiches(PARCELLES, [fiche('ancienne')]);
    render(<Banc />);
    await choisir(await fichierSauvegarde());
    expect(screen.getByRole('heading').textContent).toBe('Restaurer une sauvegarde chiffrée');
    taper('mauvaise-phrase');
    await valider();
    await waitFor(() => expect(erreur()).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.'));
    taper('phrase-secrete');
    await valider();
    const apercu = await screen.findByTestId('apercu-restauration');
    expect(apercu.textContent).toContain('toutes les fiches de « Parcelles, Hectares & Cycles de Cultures » par les 2 fiches de la sauvegarde');
    expect(apercu.textContent).toContain("l'identité de l'entreprise (nom, logo, signature et cachet) par celle de « Ferme restaurée »");
    expect((await lireFichesTable(PARCELLES)).length).toBe(1);
    annoncees = [];
    await act(async () => void fireEvent.click(screen.getByTestId('confirmer-restauration')));
    await waitFor(() => expect(messages).toEqual(['Sauvegarde restaurée : 1 module(s), 2 fiche(s).']));
    expect(screen.queryByTestId('modal-sauvegarde')).toBeNull();
    expect((await lireFichesTable(PARCELLES)).map((f) => f.id)).toEqual(['p1', 'p2']);
    expect(structures).toEqual([{ ...structureParDefaut, nomOrganisme: 'Ferme restaurée' }]);
    // The counts and open lists hear the restored tables from the store.
    expect(annoncees).toContain(PARCELLES);
  });

  it("une identité mal formée est restaurée avec ses champs illisibles remplacés, et le message les nomme", async () => {
    render(<Banc />);
    await choisir(await fichierSauvegarde({ nomOrganisme: 'Ferme restaurée', niveaux: 'Direction', mentionsDroite: 42 }));
    taper('phrase-secrete');
    await valider();
    await screen.findByTestId('apercu-restauration');
    await act(async () => void fireEvent.click(screen.getByTestId('confirmer-restauration')));
    await waitFor(() =>
      expect(messages).toEqual([
        'Sauvegarde restaurée : 1 module(s), 2 fiche(s). Identité : valeur illisible remplacée par la valeur par défaut pour ' +
          "« Niveaux de l'organisation », « Mentions en-tête A4 ». Vérifiez puis enregistrez l'identité.",
      ]),
    );
    expect(structures).toEqual([{ ...structureParDefaut, nomOrganisme: 'Ferme restaurée' }]);
    // What the file held stays stored as it came: only what is shown and printed takes the defaults.
    expect((await lireParametre('structure'))).toMatchObject({ niveaux: 'Direction', mentionsDroite: 42 });
  });

  it('Annuler devant la confirmation ne touche à rien', async () => {
    await placerFiches(PARCELLES, [fiche('ancienne')]);
    render(<Banc />);
    await choisir(await fichierSauvegarde());
    taper('phrase-secrete');
    await valider();
    await screen.findByTestId('apercu-restauration');
    fireEvent.click(screen.getByText('Annuler'));
    expect(screen.queryByTestId('modal-sauvegarde')).toBeNull();
    expect((await lireFichesTable(PARCELLES)).map((f) => f.id)).toEqual(['ancienne']);
    expect((await lireEntreesJournal()).length).toBe(0);
  });

  it("un fichier qui n'est pas du JSON le dit ; la phrase courte vaut aussi à l'import", async () => {
    render(<Banc />);
    await choisir('ceci est un tableur');
    taper('court');
    await valider();
    expect(erreur()).toBe('La phrase secrète doit contenir au moins 6 caractères.');
    taper('phrase-secrete');
    await valider();
    await waitFor(() => expect(erreur()).toContain("Ce fichier n'est pas une sauvegarde chiffrée lisible"));
  });

  it('un fichier vide : valider ne fait rien', async () => {
    render(<Banc />);
    await choisir('');
    taper('phrase-secrete');
    await valider();
    expect(erreur()).toBeNull();
    expect(screen.getByTestId('confirmer-sauvegarde').textContent).toBe('Déchiffrer et restaurer');
  });
});
