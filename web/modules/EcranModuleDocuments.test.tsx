// @vitest-environment jsdom
// The record sheet and the documents in the module screen: sheet actions, previews,
// the remembered orientations and the alignment editor.
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as whatsapp from '../foundation/hote/whatsapp';
import { moduleVentes } from '../foundation/modules/ventes';
import { lireFichesTable, placerFiches } from '../foundation/store/fichesBrutes';
import { viderBase } from '../foundation/essais/viderBase';
import { structureParDefaut } from '../foundation/store/types';
import { cleCellule, enregistrerPreferencesAlignement, lirePreferencesAlignement, preferencesAlignementParDefaut } from '../documents';
import { EcranModule } from './EcranModule';
import { exemplesDuModule, oublierEtatsModules } from './essais/fichesModules';

window.scrollTo = () => undefined;
const exemples = exemplesDuModule(moduleVentes);

async function ouvrir(role = 'proprietaire') {
  render(<EcranModule config={moduleVentes} utilisateur="awa" role={role} devise="FCFA" structure={structureParDefaut} modeFormation={false} />);
  await waitFor(() => expect(screen.queryByText('Chargement des données locales...')).toBeNull());
}

const visualiseur = () => screen.queryByTestId('visualiseur-a4-interne');
const retourShell = () => {
  const evenement = new Event('talmor-back-viewer', { cancelable: true });
  act(() => void window.dispatchEvent(evenement));
};

beforeEach(async () => {
  localStorage.clear();
  await viderBase();
  await placerFiches(moduleVentes.table, exemples);
  window.innerWidth = 1366;
});

afterEach(() => {
  cleanup();
  oublierEtatsModules();
  vi.restoreAllMocks();
});

describe('fiche', () => {
  it('montre chaque champ, ses actions, et envoie le récapitulatif WhatsApp', async () => {
    const envoi = vi.spyOn(whatsapp, 'partagerWhatsapp').mockResolvedValue(undefined as never);
    await ouvrir();
    fireEvent.click(screen.getAllByRole('button', { name: 'Ouvrir' })[0]);
    const titre = screen.getByRole('heading', { name: /^Fiche Vente agricole — / });
    expect(titre).toBeTruthy();
    expect(document.querySelectorAll('.talmor-fiche-item')).toHaveLength(moduleVentes.champs.length);
    expect(screen.getByText(/^Version 1$/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    expect(envoi).toHaveBeenCalledWith(expect.stringMatching(/^\*Mon Entreprise — Vente agricole\*\n- /), expect.any(String));
    expect(screen.getByText('WhatsApp ouvert avec le récapitulatif de la fiche.')).toBeTruthy();
  });

  it('un lecteur ne voit ni « Supprimer » ni « Modifier »', async () => {
    await ouvrir('lecteur');
    fireEvent.click(screen.getAllByRole('button', { name: 'Ouvrir' })[0]);
    expect(screen.queryByRole('button', { name: 'Supprimer' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Modifier' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Aperçu & PDF A4' })).toBeTruthy();
  });

  it('« Aperçu & PDF A4 » ouvre le document de la fiche en portrait ; Retour le ferme avant la fiche', async () => {
    await ouvrir();
    fireEvent.click(screen.getAllByRole('button', { name: 'Ouvrir' })[0]);
    fireEvent.click(screen.getByRole('button', { name: 'Aperçu & PDF A4' }));
    expect(screen.getByRole('dialog', { name: 'Visualiseur PDF A4 : Vente agricole' })).toBeTruthy();
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('portrait');
    expect(screen.getByTestId('doc-a4-fiche-structuree')).toBeTruthy();
    expect(screen.getByTestId('apercu-partager')).toBeTruthy();
    retourShell();
    expect(visualiseur()).toBeNull();
    expect(screen.getByRole('heading', { name: /^Fiche Vente agricole/ })).toBeTruthy();
  });
});

describe('documents de la liste', () => {
  it('l’aperçu de la liste ; l’orientation choisie dedans sert aussi à la sélection suivante', async () => {
    await ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'PDF / Imprimer la liste' }));
    const dialogue = screen.getByRole('dialog', { name: `Visualiseur PDF A4 : État — ${moduleVentes.nom}` });
    expect(within(dialogue).getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    expect(within(dialogue).getByText(`TOTAL (${exemples.length})`)).toBeTruthy();
    fireEvent.click(screen.getByTestId('orientation-apercu-portrait'));
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('portrait');
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    fireEvent.click(screen.getAllByRole('checkbox')[1]);
    fireEvent.click(screen.getByRole('button', { name: 'PDF / Imprimer la sélection (1)' }));
    expect(screen.getByRole('dialog', { name: `Visualiseur PDF A4 : ${moduleVentes.nom} — Sélection (1)` })).toBeTruthy();
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('portrait');
    expect(screen.getByTestId('apercu-partager')).toBeTruthy();
  });

  it('la fiche vierge papier', async () => {
    await ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'Fiche vierge papier' }));
    expect(screen.getByRole('dialog', { name: `Visualiseur PDF A4 : Fiche de saisie vierge — ${moduleVentes.nom}` })).toBeTruthy();
  });
});

describe('éditeur d’alignement', () => {
  it('une cible de colonne aligne la colonne dans le tableau et le document ; Réinitialiser efface', async () => {
    await ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'Alignement' }));
    const barre = screen.getByRole('toolbar', { name: 'Alignement et espacement des cellules du tableau' });
    expect(within(barre).getByText(/^Ligne 1 · /)).toBeTruthy();
    const cle = moduleVentes.colonnes[1];
    fireEvent.doubleClick(document.querySelector(`th[data-col-key="${cle}"]`)!);
    expect(within(barre).getByText(/^En-tête · /)).toBeTruthy();
    fireEvent.click(within(barre).getByRole('button', { name: 'Droite' }));
    const cellule = document.querySelector(`td[data-cell-key="${exemples[0].id}::${cle}"]`)!;
    expect(cellule.getAttribute('data-align-h')).toBe('right');
    expect(screen.getByRole('button', { name: 'Alignement (1)' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'PDF / Imprimer la liste' }));
    const entete = within(screen.getByTestId('apercu-feuille-a4')).getAllByRole('columnheader')[1];
    expect(entete.style.textAlign).toBe('right');
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    fireEvent.click(within(barre).getByRole('button', { name: 'Réinitialiser' }));
    expect(screen.getByRole('button', { name: 'Alignement' })).toBeTruthy();
  });

  it('supprimer une fiche oublie les réglages de ses cellules : le compte suit et le stockage ne grossit pas', async () => {
    const cle = moduleVentes.colonnes[0];
    const cellules = Object.fromEntries(exemples.map((fiche) => [cleCellule(fiche.id, cle), { h: 'right' as const }]));
    enregistrerPreferencesAlignement(moduleVentes.id, { ...preferencesAlignementParDefaut(), colonnes: { [cle]: { h: 'center' } }, cellules });
    await ouvrir();
    expect(screen.getByRole('button', { name: `Alignement (${exemples.length + 1})` })).toBeTruthy();
    fireEvent.click(screen.getAllByRole('button', { name: 'Ouvrir' })[0]);
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer' }));
    const modale = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    await act(async () => void fireEvent.click(within(modale).getByRole('button', { name: 'Confirmer la suppression' })));
    await waitFor(() => expect(screen.getByRole('button', { name: `Alignement (${exemples.length})` })).toBeTruthy());
    const restantes = new Set((await lireFichesTable(moduleVentes.table)).map((fiche) => fiche.id));
    const supprimee = exemples.find((fiche) => !restantes.has(fiche.id))!;
    const gardees = lirePreferencesAlignement(moduleVentes.id);
    expect(Object.keys(gardees.cellules)).toHaveLength(exemples.length - 1);
    expect(gardees.cellules[cleCellule(supprimee.id, cle)]).toBeUndefined();
    expect(gardees.colonnes).toEqual({ [cle]: { h: 'center' } });
  });
});
