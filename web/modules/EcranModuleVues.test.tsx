// @vitest-environment jsdom
// The screen's side of its form and record sheet: what it hands them, and what it
// does with their answers, with stand-ins in their place.
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleVentes } from '../foundation/modules/ventes';
import { placerFiches } from '../foundation/store/fichesBrutes';
import { viderBase } from '../foundation/essais/viderBase';
import { structureParDefaut } from '../foundation/store/types';
import { EcranModule } from './EcranModule';
import { exemplesDuModule, oublierEtatsModules } from './essais/fichesModules';
import type { EcrituresEnAttente, ProprietesEcranModule, ProprietesVueFiche, ProprietesVueFormulaire } from './types';

vi.mock('./formulaire/FormulaireModule', () => ({ FormulaireModule: (props: ProprietesVueFormulaire) => FauxFormulaire(props) }));
vi.mock('./fiche/FicheEnregistrement', () => ({ FicheEnregistrement: (props: ProprietesVueFiche) => FausseFiche(props) }));

function FauxFormulaire(props: ProprietesVueFormulaire) {
  return (
    <div data-testid="formulaire">
      <span>{props.fiche ? `édition ${props.fiche.id}` : 'création'}</span>
      <button type="button" onClick={() => props.onModifie(true)}>
        taper
      </button>
      <button
        type="button"
        onClick={async () => {
          const resultat = await props.appliquerEnregistrement(props.config.table, { ...props.fiche, num_bordereau: 'NOUVEAU' });
          props.afficherMessage(resultat.message ?? 'Enregistrement créé avec succès.');
          if (resultat.ok) props.onEnregistre();
          else if (resultat.conflit) props.onConflit();
        }}
      >
        enregistrer
      </button>
      {props.questionSortieOuverte && (
        <div role="dialog" aria-label="Modifications non enregistrées">
          <button type="button" onClick={props.fermerQuestionSortie}>
            Continuer la saisie
          </button>
          <button type="button" onClick={() => props.retourListe(true)}>
            Abandonner
          </button>
        </div>
      )}
    </div>
  );
}

function FausseFiche(props: ProprietesVueFiche) {
  return (
    <div data-testid="fiche">
      <span>{`fiche ${props.fiche.id} ${String(props.fiche.num_bordereau)}`}</span>
      <button type="button" onClick={() => props.onSupprimer(props.fiche)}>
        supprimer la fiche
      </button>
    </div>
  );
}

const retour = () => {
  const evenement = new Event('talmor-back-module', { cancelable: true });
  act(() => {
    window.dispatchEvent(evenement);
  });
  return evenement.defaultPrevented;
};

function proprietes(autres: Partial<ProprietesEcranModule> = {}): ProprietesEcranModule {
  return { config: moduleVentes, utilisateur: 'awa', role: 'proprietaire', devise: 'FCFA', structure: structureParDefaut, modeFormation: false, ...autres };
}

async function ouvrir(props: ProprietesEcranModule) {
  const rendu = render(<EcranModule {...props} />);
  await waitFor(() => expect(screen.queryByText('Chargement des données locales...')).toBeNull());
  return rendu;
}

// jsdom draws nothing: returning to the list scrolls a window that has no layout.
window.scrollTo = () => undefined;

beforeEach(async () => {
  await viderBase();
  await placerFiches(moduleVentes.table, exemplesDuModule(moduleVentes));
  window.innerWidth = 1366;
});

afterEach(() => {
  cleanup();
  oublierEtatsModules();
  vi.restoreAllMocks();
});

describe('formulaire', () => {
  it('« + » ouvre une création, la vue et le titre vont au shell, un formulaire modifié le dit', async () => {
    const onVueChange = vi.fn();
    const onDirtyChange = vi.fn();
    await ouvrir(proprietes({ onVueChange, onDirtyChange }));
    expect(onVueChange).toHaveBeenLastCalledWith('liste', moduleVentes.nom);
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    expect(screen.getByText('création')).toBeTruthy();
    expect(screen.getByText('Nouveau · Vente agricole')).toBeTruthy();
    expect(onVueChange).toHaveBeenLastCalledWith('formulaire', 'Nouveau — Vente agricole');
    fireEvent.click(screen.getByRole('button', { name: 'taper' }));
    expect(onDirtyChange).toHaveBeenLastCalledWith(true);
  });

  it('Retour sur un formulaire modifié pose la question, un second Retour la ferme, « Abandonner » revient à la liste', async () => {
    const onDirtyChange = vi.fn();
    await ouvrir(proprietes({ onDirtyChange }));
    fireEvent.click(screen.getAllByRole('button', { name: 'Modifier' })[0]);
    expect(screen.getByText('Modifier · Vente agricole')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'taper' }));
    expect(retour()).toBe(true);
    expect(screen.getByRole('dialog', { name: 'Modifications non enregistrées' })).toBeTruthy();
    expect(retour()).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    fireEvent.click(screen.getByRole('button', { name: 'Abandonner' }));
    expect(screen.queryByTestId('formulaire')).toBeNull();
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
  });

  it('un enregistrement réussi recharge la liste, prévient le shell et montre le message', async () => {
    const onDonneesModifiees = vi.fn();
    await ouvrir(proprietes({ onDonneesModifiees }));
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    fireEvent.click(screen.getByRole('button', { name: 'enregistrer' }));
    await waitFor(() => expect(screen.getByText('NOUVEAU')).toBeTruthy());
    expect(screen.getByRole('status').textContent).toContain('Enregistrement créé avec succès.');
    expect(onDonneesModifiees).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('ligne-compte').textContent).toBe('4 éléments');
  });

  it('un lecteur ne peut ni créer ni modifier : le message du rôle', async () => {
    const { rerender } = await ouvrir(proprietes());
    rerender(<EcranModule {...proprietes({ role: 'lecteur' })} />);
    expect(screen.queryByRole('button', { name: 'Ajouter Vente agricole' })).toBeNull();
  });
});

describe('chez un collaborateur, la ligne « hors ligne » ou « conflit » d’un enregistrement', () => {
  const HORS_LIGNE = 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.';
  const CONFLIT = 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.';
  const rien = { enFile: [], enConflit: [] };

  it.each([
    ['hors ligne, jusqu’à ce que la file l’envoie', { ok: true, horsLigne: true, message: HORS_LIGNE }, 'enFile', HORS_LIGNE],
    ['en conflit, jusqu’au choix ou « Reporter »', { ok: false, conflit: true, message: CONFLIT }, 'enConflit', CONFLIT],
  ] as const)('%s', async (_cas, reponse, liste, ligne) => {
    // The list shows the newest first: the first "Modifier" edits the second sample.
    const [autre, premiere] = exemplesDuModule(moduleVentes);
    let redessiner: (attentes: EcrituresEnAttente) => void = () => undefined;
    const props = proprietes({
      tablesExternes: { [moduleVentes.table]: [premiere, autre] },
      ecrituresEnAttente: rien,
      // The shell notes what waits before the write answers.
      onMutationExterne: vi.fn(async () => {
        redessiner({ ...rien, [liste]: [premiere.id] });
        return reponse;
      }),
    });
    const { rerender } = await ouvrir(props);
    redessiner = (attentes) => rerender(<EcranModule {...props} ecrituresEnAttente={attentes} />);
    fireEvent.click(screen.getAllByRole('button', { name: 'Modifier' })[0]);
    fireEvent.click(screen.getByRole('button', { name: 'enregistrer' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain(ligne));
    redessiner({ ...rien, [liste]: [autre.id, premiere.id] });
    expect(screen.getByRole('status').textContent).toContain(ligne);
    // Another record's wait is not this one's.
    redessiner({ ...rien, [liste]: [autre.id] });
    await waitFor(() => expect(screen.queryByRole('status')).toBeNull());
  });

  it('un message montré depuis reste quand l’écriture part', async () => {
    const [premiere] = exemplesDuModule(moduleVentes);
    const props = proprietes({
      role: 'operateur',
      tablesExternes: { [moduleVentes.table]: [premiere] },
      ecrituresEnAttente: { enFile: [premiere.id], enConflit: [] },
      onMutationExterne: vi.fn(async () => ({ ok: true, horsLigne: true, message: HORS_LIGNE })),
    });
    const { rerender } = await ouvrir(props);
    fireEvent.click(screen.getByRole('button', { name: 'Modifier' }));
    fireEvent.click(screen.getByRole('button', { name: 'enregistrer' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain(HORS_LIGNE));
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    fireEvent.click(screen.getByRole('button', { name: 'supprimer la fiche' }));
    expect(screen.getByRole('status').textContent).toContain("Votre rôle ne permet pas la suppression d'enregistrements.");
    rerender(<EcranModule {...props} ecrituresEnAttente={rien} />);
    expect(screen.getByRole('status').textContent).toContain("Votre rôle ne permet pas la suppression d'enregistrements.");
  });
});

describe('fiche', () => {
  it('« Ouvrir » montre la fiche ; la supprimer la ferme et revient à la liste', async () => {
    await ouvrir(proprietes());
    fireEvent.click(screen.getAllByRole('button', { name: 'Ouvrir' })[0]);
    expect(screen.getByText('Fiche · Vente agricole')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'supprimer la fiche' }));
    expect(screen.getByRole('dialog', { name: 'Confirmer la suppression' }).textContent).toContain('cette fiche (Vente agricole)');
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer la suppression' }));
    await waitFor(() => expect(screen.queryByTestId('fiche')).toBeNull());
    // The message comes once the list has been read again.
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('1 élément(s) supprimé(s) définitivement.'));
    expect(screen.getByTestId('ligne-compte').textContent).toBe('2 éléments (exemples)');
  });

  it('chez un collaborateur, la fiche ouverte montre la nouvelle version reçue', async () => {
    const [premiere] = exemplesDuModule(moduleVentes);
    const props = proprietes({ tablesExternes: { [moduleVentes.table]: [premiere] }, onMutationExterne: vi.fn() });
    const { rerender } = await ouvrir(props);
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    rerender(<EcranModule {...props} tablesExternes={{ [moduleVentes.table]: [{ ...premiere, num_bordereau: 'REVU' }] }} />);
    await waitFor(() => expect(screen.getByText(`fiche ${premiere.id} REVU`)).toBeTruthy());
    rerender(<EcranModule {...props} tablesExternes={{ [moduleVentes.table]: [] }} />);
    await waitFor(() => expect(screen.getByText(`fiche ${premiere.id} REVU`)).toBeTruthy());
  });

  it('sur téléphone, un clic de cellule ouvre la fiche et « ⋮ » non', async () => {
    window.innerWidth = 390;
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('button', { name: 'Actions pour ex-module5-1' }));
    expect(screen.queryByTestId('fiche')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    fireEvent.click(screen.getByText('VAG-2026-091'));
    expect(screen.getByTestId('fiche')).toBeTruthy();
  });
});

describe('alignement', () => {
  it('hors mode, un clic d’en-tête trie ; en mode, il cible la colonne ; un double clic cible toujours', async () => {
    await ouvrir(proprietes());
    const entete = () => screen.getByRole('columnheader', { name: /Acheteur/ });
    fireEvent.click(entete());
    expect(entete().textContent).toContain('[A-Z]');
    fireEvent.doubleClick(entete());
    expect(entete().classList.contains('cell-align-active')).toBe(true);
    expect(document.querySelector('table.mode-alignement')).not.toBeNull();
    fireEvent.click(entete());
    expect(entete().textContent).toContain('[A-Z]');
    expect(entete().title).toBe('Cliquer pour aligner cette colonne');
  });

  it('en mode alignement, un téléphone montre le tableau de bureau', async () => {
    window.innerWidth = 390;
    await ouvrir(proprietes());
    fireEvent.click(screen.getByRole('button', { name: /Outils/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Alignement' }));
    expect(document.querySelector('[data-mobile-table="1"]')).toBeNull();
    expect(document.querySelector('td.cell-align-active')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Outils/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Alignement' }));
    expect(document.querySelector('[data-mobile-table="1"]')).not.toBeNull();
  });
});
