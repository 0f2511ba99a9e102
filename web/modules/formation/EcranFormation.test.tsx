// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import * as resultatsFormation from '../../foundation/formation/resultatsFormation';
import { placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut, type LigneFormation } from '../../foundation/store/types';
import { genererQuestionsEvaluation } from './evaluation';
import { EcranFormation, MESSAGE_ECRITURE_ECHOUEE } from './EcranFormation';

vi.setConfig({ testTimeout: 20_000 });

const APPRENANT = 'Awa Diallo';
const module1 = modulesMetier[0];

function ligne(moduleId: string, note: unknown, apprenant = APPRENANT): LigneFormation {
  return {
    id: `${apprenant}::${moduleId}`,
    apprenant_id: apprenant,
    module_id: moduleId,
    etat: typeof note === 'number' && note >= 14 ? 'reussi' : 'en_cours',
    note,
    date_reussite: '10/12/2026',
    date_delivrance: '10/12/2026',
    reference: `CERT-TVX-${moduleId.toUpperCase()}-0042`,
  };
}

function monter() {
  const onDemarrerPratique = vi.fn();
  render(<EcranFormation modules={modulesMetier} apprenant={APPRENANT} structure={structureParDefaut} onDemarrerPratique={onDemarrerPratique} />);
  return { onDemarrerPratique };
}

const carte = (moduleId: string) => screen.getByTestId(`carte-formation-${moduleId}`);

/** Ticks the option at each given position, question by question. */
function repondre(positions: number[]) {
  const quiz = screen.getByTestId('quiz-formation');
  genererQuestionsEvaluation(module1).forEach((question, i) => {
    if (positions[i] === undefined) return;
    fireEvent.click(within(quiz).getByLabelText(question.options[positions[i]]));
  });
}

async function poserResultats(lignes: LigneFormation[]) {
  await Promise.all(lignes.map((l) => resultatsFormation.enregistrerResultatFormation(l)));
}

const resultatStocke = async (id: string) => (await resultatsFormation.lireResultatsFormation()).find((l) => l.id === id);

beforeEach(async () => {
  await viderBase();
});
afterEach(cleanup);

describe('EcranFormation', () => {
  it('a new learner starts every module, and practice opens the module in training mode', async () => {
    const { onDemarrerPratique } = monter();
    const ecran = screen.getByTestId('ecran-formation');
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Formation officielle — TALMOR Terres Vives Pro');
    expect(ecran.textContent).toContain('Apprenant : Awa Diallo · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).');
    for (const module of modulesMetier) {
      expect(carte(module.id).textContent).toContain(`Exercice guidé sur « ${module.objetCentral} » · Fiches d'entraînement créées : 0 · Note : À évaluer`);
      expect(within(carte(module.id)).getByText('À commencer').className).toBe('talmor-badge orange');
    }
    expect(screen.queryByTestId('certificat-module1')).toBeNull();
    expect(screen.queryByTestId('corrige-pdf-module1')).toBeNull();
    expect(screen.queryByTestId('carte-diplome')).toBeNull();
    fireEvent.click(within(carte('module2')).getByText("S'entraîner en mode formation"));
    expect(onDemarrerPratique).toHaveBeenCalledWith('module2');
  });

  it('refuses an incomplete evaluation, keeps its answers and stores nothing', async () => {
    monter();
    fireEvent.click(screen.getByTestId('evaluer-module1'));
    expect(screen.getByTestId('quiz-formation').textContent).toContain(`Évaluation vérifiée — ${module1.nom} (notée sur 20)`);
    repondre([0, 1, 1, 0]);
    fireEvent.click(screen.getByTestId('soumettre-quiz-formation'));
    expect((await screen.findByRole('status')).textContent).toContain('Répondez à l\'ensemble des 5 questions avant de valider votre évaluation.');
    expect(screen.getByTestId('quiz-formation')).toBeTruthy();
    expect((screen.getByLabelText(module1.objetCentral) as HTMLInputElement).checked).toBe(true);
    expect(await resultatsFormation.lireResultatsFormation()).toHaveLength(0);
  });

  it('four right answers pass: 16/20 stored, certificate and correction unlocked', async () => {
    monter();
    fireEvent.click(screen.getByTestId('evaluer-module1'));
    repondre([0, 1, 1, 0, 0]);
    fireEvent.click(screen.getByTestId('soumettre-quiz-formation'));
    await waitFor(() => expect(screen.queryByTestId('quiz-formation')).toBeNull());
    expect(screen.getByRole('status').textContent).toContain(
      `Évaluation réussie pour « ${module1.nom} » : 16/20 (4/5 bonnes réponses). Certificat et corrigé officiels débloqués !`,
    );
    expect(within(carte('module1')).getByText('Réussi').className).toBe('talmor-badge vert');
    expect(carte('module1').textContent).toContain('Note : 16/20');
    expect(screen.getByTestId('certificat-module1')).toBeTruthy();
    expect(screen.getByTestId('corrige-pdf-module1')).toBeTruthy();
    const stockee = await resultatStocke(`${APPRENANT}::module1`);
    expect(stockee).toMatchObject({ apprenant_id: APPRENANT, module_id: 'module1', etat: 'reussi', note: 16 });
    expect(stockee?.reference).toMatch(/^CERT-TVX-MODULE1-\d{4}$/);
    fireEvent.click(screen.getByText('Fermer'));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('a result the store refuses keeps the form and its answers, says so, and changes no mark', async () => {
    monter();
    fireEvent.click(screen.getByTestId('evaluer-module1'));
    repondre([0, 1, 1, 0, 1]);
    const ecriture = vi.spyOn(resultatsFormation, 'enregistrerResultatFormation').mockRejectedValueOnce(new Error('quota'));
    fireEvent.click(screen.getByTestId('soumettre-quiz-formation'));
    expect((await screen.findByRole('status')).textContent).toContain(MESSAGE_ECRITURE_ECHOUEE);
    expect(ecriture).toHaveBeenCalledOnce();
    expect(screen.getByTestId('quiz-formation')).toBeTruthy();
    expect((screen.getByLabelText(module1.objetCentral) as HTMLInputElement).checked).toBe(true);
    expect(carte('module1').textContent).toContain('Note : À évaluer');
    ecriture.mockRestore();
  });

  it('reads the learner’s own rows only, and counts every training record of a module', async () => {
    await poserResultats([ligne('module1', 12), ligne('module2', '16'), ligne('module3', 20, 'Autre Personne')]);
    await placerFiches(
      module1.table,
      ['a', 'b', 'c', 'd'].map((id, i) => ({
        id,
        op_uuid: id,
        version_enregistrement: 1,
        cree_le: '',
        modifie_le: '',
        est_exemple: false,
        est_formation: i < 3,
      })),
    );
    monter();
    await waitFor(() => expect(carte('module1').textContent).toContain("Fiches d'entraînement créées : 3 · Note : 12/20"));
    expect(within(carte('module1')).getByText('À reprendre')).toBeTruthy();
    expect(carte('module2').textContent).toContain('Note : À évaluer');
    expect(within(carte('module2')).getByText('À commencer')).toBeTruthy();
    expect(within(carte('module3')).getByText('À commencer')).toBeTruthy();
  });

  it('offers the diploma once every module is passed, with a new reference at each opening', async () => {
    await poserResultats(modulesMetier.map((m) => ligne(m.id, 16)));
    monter();
    const diplome = await screen.findByTestId('carte-diplome');
    expect(diplome.textContent).toContain('Diplôme officiel TALMOR de fin de formation acquis');
    expect(diplome.textContent).toContain('Tous les 5 modules ont atteint le seuil de 14/20.');
    expect(screen.getByTestId('ecran-formation').textContent).toContain('Progression : 5 module(s) réussi(s) sur 5');
    fireEvent.click(screen.getByTestId('ouvrir-diplome-officiel'));
    const visualiseur = screen.getByTestId('visualiseur-a4-interne');
    expect(visualiseur.getAttribute('aria-label')).toBe('Visualiseur PDF A4 : DIPLÔME OFFICIEL TALMOR DE FIN DE FORMATION');
    expect(visualiseur.textContent).toMatch(/Réf. : DIPL-TVX-\d{4}/);
    expect(visualiseur.textContent).toContain(
      "TALMOR certifie que Awa Diallo a réussi l'intégralité des 5 modules de formation officielle à l'utilisation de TALMOR Terres Vives Pro.",
    );
    expect(screen.getByTestId('doc-a4-apprenant').textContent).toBe(APPRENANT);
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    expect(screen.queryByTestId('visualiseur-a4-interne')).toBeNull();
  });

  it('opens a passed module’s certificate with its stored reference and dates', async () => {
    await poserResultats([ligne('module1', 20)]);
    monter();
    fireEvent.click(await screen.findByTestId('certificat-module1'));
    const visualiseur = screen.getByTestId('visualiseur-a4-interne');
    expect(visualiseur.textContent).toContain('Réf. : CERT-TVX-MODULE1-0042');
    expect(visualiseur.textContent).toContain('Réussite : 10/12/2026');
    expect(visualiseur.textContent).toContain(
      `TALMOR certifie que Awa Diallo a réussi le module « ${module1.nom} » de TALMOR Terres Vives Pro avec la note vérifiée de 20/20.`,
    );
  });

  it('opens the subject in the viewer and keeps its orientation from one opening to the next', async () => {
    monter();
    fireEvent.click(screen.getByTestId('sujet-pdf-module1'));
    expect(screen.getByTestId('visualiseur-a4-interne').textContent).toContain('SUJ-TVX-MODULE1');
    fireEvent.click(screen.getByTestId('orientation-apercu-landscape'));
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    fireEvent.click(screen.getByTestId('fermer-apercu'));
    fireEvent.click(screen.getByTestId('sujet-pdf-module2'));
    expect(screen.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
  });
});
