// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lirePreferencesOrientation } from '../../documents/page/preferencesOrientation';
import { affichageFormulaireParDefaut, type AffichageFormulaire } from '../../foundation/preferences/affichage';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import * as exemples from '../../foundation/exemples/exemples';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import * as reglages from '../../foundation/store/parametres';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut, type Structure } from '../../foundation/store/types';
import { useEtatEssai } from '../essais/etatEssai';
import { EcranParametres } from './EcranParametres';
import {
  changerDrapeauVisuel,
  changerOrientationParametres,
  choisirRubrique,
  effacerExemplesParametres,
  genererExemplesParametres,
  importerVisuel,
  ouvrirParametres,
  reinitialiserOrientationsParametres,
  retourAuManuscrit,
} from './operationsParametres';
import { enregistrerStructure } from './structure';
import type { RubriqueParametres } from '../etat/etatParametres';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);

function Banc({ telephone = false }: { telephone?: boolean }) {
  const racine = useEtatEssai({
    structureCourante: { ...structureParDefaut } as Structure,
    messageParametres: '',
    utilisateurCourant: { identifiant: 'awa' } as Compte | null,
    etatServeurWifi: { actif: false } as EtatServeurWifi,
    rubriqueParametres: 'tous' as RubriqueParametres,
    preferencesOrientationCourantes: lirePreferencesOrientation(),
    preferencesAffichageCourantes: affichageFormulaireParDefaut() as AffichageFormulaire,
  });
  const { etat } = racine;
  return (
    <>
      <button type="button" onClick={() => ouvrirParametres(racine)}>
        ouvrir
      </button>
      <EcranParametres
        structure={etat.structureCourante}
        rubrique={etat.rubriqueParametres}
        message={etat.messageParametres}
        orientations={etat.preferencesOrientationCourantes}
        affichage={etat.preferencesAffichageCourantes}
        telephone={telephone}
        rappelMajVisible
        onRubrique={(rubrique) => choisirRubrique(racine, rubrique)}
        onFermerMessage={() => racine.mettreAJour({ messageParametres: '' })}
        onEditerStructure={(structureCourante) => racine.mettreAJour({ structureCourante })}
        onEnregistrerStructure={() => void enregistrerStructure(racine, racine.lireEtat().structureCourante)}
        onImporterVisuel={(image, drapeau, e) => void importerVisuel(racine, image, drapeau, e)}
        onDrapeauVisuel={(drapeau, valeur) => void changerDrapeauVisuel(racine, drapeau, valeur)}
        onRetourManuscrit={() => void retourAuManuscrit(racine)}
        onChangerOrientation={(type, orientation) => changerOrientationParametres(racine, type, orientation)}
        onReinitialiserOrientations={() => reinitialiserOrientationsParametres(racine)}
        onChangerAffichage={(preferencesAffichageCourantes) => racine.mettreAJour({ preferencesAffichageCourantes })}
        onReinitialiserAffichage={() => racine.mettreAJour({ preferencesAffichageCourantes: affichageFormulaireParDefaut() })}
        onOuvrirMisesAJour={() => racine.mettreAJour({ messageParametres: 'mises_a_jour' })}
        onExporterSauvegarde={() => undefined}
        onChoisirFichierRestauration={() => undefined}
        onGenererExemples={() => void genererExemplesParametres(racine)}
        onEffacerExemples={() => void effacerExemplesParametres(racine)}
      />
    </>
  );
}

const message = () => screen.queryByTestId('message-parametres')?.querySelector('span')?.textContent ?? null;
const structureStockee = async () => (await reglages.lireParametre('structure')) as Structure | undefined;
const actions = async () => (await lireEntreesJournal()).map((e) => [e.action, e.details]);

async function importer(testId: string, octets: Uint8Array, nom = 'logo.png') {
  const fichier = new File([octets], nom, { type: 'image/png' });
  await act(async () => void fireEvent.change(screen.getByTestId(testId), { target: { files: [fichier] } }));
}

beforeEach(async () => {
  localStorage.clear();
  await viderBase();
});

afterEach(cleanup);

describe("l'identité", () => {
  it('la RDC met la devise CDF et remplace les mentions ; rien n’est rangé avant « Enregistrer l’identité »', async () => {
    render(<Banc />);
    fireEvent.change(screen.getByLabelText('Mentions en-tête A4'), { target: { value: 'tapé à la main' } });
    fireEvent.change(screen.getByLabelText('Pays & devise'), { target: { value: 'CD' } });
    expect((screen.getByLabelText('Mentions en-tête A4') as HTMLTextAreaElement).value).toBe(
      'République démocratique du Congo\nDevise : CDF (CDF)',
    );
    expect(screen.getByRole('option', { name: 'République démocratique du Congo (+243 — CDF)' })).toBeTruthy();
    fireEvent.change(screen.getByTestId('param-nom-org'), { target: { value: 'Ferme de Kinkala' } });
    expect(await structureStockee()).toBeUndefined();
    await act(async () => void fireEvent.click(screen.getByTestId('btn-sauver-structure')));
    await waitFor(() => expect(message()).toBe('Identité et préférences documentaires enregistrées.'));
    expect(await structureStockee()).toMatchObject({ nomOrganisme: 'Ferme de Kinkala', paysCode: 'CD', devise: 'CDF' });
    expect(await actions()).toEqual([['MAJ_PARAMETRES', 'Ferme de Kinkala']]);
    fireEvent.click(screen.getByText('Fermer'));
    expect(screen.queryByTestId('message-parametres')).toBeNull();
  });

  it('un nom vide est rangé vide et journalisé sans détail', async () => {
    render(<Banc />);
    fireEvent.change(screen.getByTestId('param-nom-org'), { target: { value: '' } });
    await act(async () => void fireEvent.click(screen.getByTestId('btn-sauver-structure')));
    await waitFor(() => expect(message()).not.toBeNull());
    expect((await structureStockee())?.nomOrganisme).toBe('');
    expect(await actions()).toEqual([['MAJ_PARAMETRES', '']]);
  });
});

describe('les visuels', () => {
  it("un logo importé s'active et range l'identité avec les saisies non enregistrées", async () => {
    render(<Banc />);
    fireEvent.change(screen.getByTestId('param-nom-org'), { target: { value: 'Ferme non rangée' } });
    await importer('importer-logoDataUrl', PNG);
    await waitFor(() => expect(message()).toBe('Visuel importé et activé pour vos documents A4.'));
    const stockee = await structureStockee();
    expect(stockee).toMatchObject({ nomOrganisme: 'Ferme non rangée', afficherLogo: true });
    expect(stockee?.logoDataUrl).toBe(`data:image/png;base64,${Buffer.from(PNG).toString('base64')}`);
    expect((screen.getByAltText('Aperçu logo') as HTMLImageElement).src).toBe(stockee?.logoDataUrl);
    expect((screen.getByLabelText('Afficher mon logo sur les PDF') as HTMLInputElement).checked).toBe(true);
  });

  it.each([
    ['une image SVG', new TextEncoder().encode('<svg xmlns="http://www.w3.org/2000/svg"/>'), "Ce fichier n'est pas une image PNG, JPEG ou WebP"],
    ['une image de plus de 1 Mo', (() => { const o = new Uint8Array(1_048_577); o.set(PNG); return o; })(), 'Image trop lourde'],
  ])('%s est refusée avec un message, rien n’est rangé', async (_nom, octets, debut) => {
    render(<Banc />);
    await importer('importer-signatureDataUrl', new Uint8Array(octets));
    await waitFor(() => expect(message()).toMatch(new RegExp(`^${debut}`)));
    expect(await structureStockee()).toBeUndefined();
    expect(screen.queryByAltText('Aperçu signature')).toBeNull();
  });

  it('une case cochée range aussitôt ; « Retour au manuscrit » sans image éteint signature et cachet', async () => {
    render(<Banc />);
    await act(async () => void fireEvent.click(screen.getByLabelText('Apposer mon cachet')));
    await waitFor(async () => expect((await structureStockee())?.apposerCachet).toBe(true));
    await act(async () => void fireEvent.click(screen.getByText('Retour au manuscrit')));
    await waitFor(() =>
      expect(message()).toBe('Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.'),
    );
    expect(await structureStockee()).toMatchObject({ apposerSignature: false, apposerCachet: false, afficherLogo: false });
  });
});

// A failed store must never leave an earlier success on screen: every action that stores the
// identity or touches the samples clears the old message and words its failure.
describe('un enregistrement en échec', () => {
  const echecIdentite = "Échec de l'enregistrement de l'identité : vos saisies restent affichées mais ne sont pas enregistrées. Réessayez.";
  const panne = () => {
    return [
      vi.spyOn(reglages, 'ecrireParametre').mockRejectedValue(new Error('disque plein')),
      vi.spyOn(exemples, 'genererExemples').mockRejectedValue(new Error('disque plein')),
      vi.spyOn(exemples, 'effacerExemples').mockRejectedValue(new Error('disque plein')),
    ];
  };

  it.each([
    ['« Enregistrer l’identité »', () => fireEvent.click(screen.getByTestId('btn-sauver-structure')), echecIdentite],
    ['une case des visuels', () => fireEvent.click(screen.getByLabelText('Apposer ma signature')), echecIdentite],
    ['« Retour au manuscrit »', () => fireEvent.click(screen.getByText('Retour au manuscrit')), echecIdentite],
    ['« Générer des exemples »', () => fireEvent.click(screen.getByTestId('btn-generer-exemples')), 'Échec de la création des exemples. Réessayez.'],
    ['« Effacer les exemples »', () => fireEvent.click(screen.getByTestId('btn-effacer-exemples')), "Échec de l'effacement des exemples. Réessayez."],
  ])('%s le dit en français et garde les saisies', async (_action, agir, attendu) => {
    render(<Banc />);
    await act(async () => void fireEvent.click(screen.getByTestId('btn-sauver-structure')));
    await waitFor(() => expect(message()).toBe('Identité et préférences documentaires enregistrées.'));
    fireEvent.change(screen.getByTestId('param-nom-org'), { target: { value: 'Ferme pas encore rangée' } });
    const espions = panne();
    try {
      await act(async () => void agir());
      await waitFor(() => expect(message()).toBe(attendu));
    } finally {
      espions.forEach((espion) => espion.mockRestore());
    }
    expect((screen.getByTestId('param-nom-org') as HTMLInputElement).value).toBe('Ferme pas encore rangée');
    expect((await structureStockee())?.nomOrganisme).toBe(structureParDefaut.nomOrganisme);
  });

  it('une nouvelle tentative, le disque revenu, range les saisies gardées', async () => {
    render(<Banc />);
    fireEvent.change(screen.getByTestId('param-nom-org'), { target: { value: 'Ferme des Collines' } });
    const espions = panne();
    await act(async () => void fireEvent.click(screen.getByTestId('btn-sauver-structure')));
    await waitFor(() => expect(message()).toBe(echecIdentite));
    espions.forEach((espion) => espion.mockRestore());
    await act(async () => void fireEvent.click(screen.getByTestId('btn-sauver-structure')));
    await waitFor(() => expect(message()).toBe('Identité et préférences documentaires enregistrées.'));
    expect((await structureStockee())?.nomOrganisme).toBe('Ferme des Collines');
  });
});

describe('les onglets', () => {
  it('un onglet ne montre que son bloc ; le recliquer ou « Tout afficher » remontre tout', () => {
    render(<Banc />);
    expect(screen.queryByTestId('param-tab-tous')).toBeNull();
    fireEvent.click(screen.getByTestId('param-tab-visuels'));
    expect(screen.getByTestId('param-tab-visuels').getAttribute('aria-selected')).toBe('true');
    expect(screen.queryByTestId('btn-sauver-structure')).toBeNull();
    expect(screen.getByText('Retour au manuscrit')).toBeTruthy();
    fireEvent.click(screen.getByTestId('param-tab-visuels'));
    expect(screen.getByTestId('btn-sauver-structure')).toBeTruthy();
    fireEvent.click(screen.getByTestId('param-tab-orientation'));
    fireEvent.click(screen.getByTestId('param-tab-tous'));
    expect(screen.getByTestId('bloc-orientation-parametres')).toBeTruthy();
    expect(screen.getByTestId('btn-sauver-structure')).toBeTruthy();
  });
});

describe('les orientations', () => {
  it.each([
    ['param-orientation-fiche-landscape', 'Orientation des fiches individuelles enregistrée : Paysage.', 'fiche', 'landscape'],
    ['param-orientation-liste-portrait', 'Orientation des états récapitulatifs enregistrée : Portrait.', 'liste', 'portrait'],
    ['param-orientation-vierge-portrait', 'Orientation des fiches vierges enregistrée : Portrait.', 'vierge', 'portrait'],
  ] as const)('%s', (testId, texte, type, orientation) => {
    render(<Banc />);
    fireEvent.click(screen.getByTestId(testId));
    expect(message()).toBe(texte);
    expect(lirePreferencesOrientation()[type]).toBe(orientation);
    expect(screen.getByTestId(testId).getAttribute('aria-checked')).toBe('true');
  });

  it('les recommandations rétablies ; la réouverture relit les choix rangés', () => {
    render(<Banc />);
    fireEvent.click(screen.getByTestId('param-orientation-fiche-landscape'));
    fireEvent.click(screen.getByTestId('btn-reset-orientation'));
    expect(message()).toBe('Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).');
    expect(screen.getByTestId('param-orientation-fiche-portrait').getAttribute('aria-checked')).toBe('true');
    expect(screen.getByTestId('param-orientation-liste-selecteur').textContent).toContain('(Recommandé : Paysage)');
    localStorage.setItem('talmor-doc-orientation-v1', JSON.stringify({ liste: 'portrait' }));
    fireEvent.click(screen.getByTestId('param-tab-identite'));
    fireEvent.click(screen.getByText('ouvrir'));
    expect(screen.getByTestId('param-orientation-liste-portrait').getAttribute('aria-checked')).toBe('true');
  });
});

describe("l'affichage des formulaires", () => {
  it('les curseurs sont bornés et changent la préférence ; le libellé suit', () => {
    render(<Banc />);
    const hauteur = screen.getByTestId('slider-hauteur-champs');
    expect([hauteur.getAttribute('min'), hauteur.getAttribute('max'), hauteur.getAttribute('step')]).toEqual(['40', '56', '1']);
    const ecart = screen.getByTestId('slider-espacement-libelle');
    expect([ecart.getAttribute('min'), ecart.getAttribute('max')]).toEqual(['2', '16']);
    fireEvent.change(hauteur, { target: { value: '52' } });
    expect(screen.getByText('Hauteur (52 px)')).toBeTruthy();
    fireEvent.change(hauteur, { target: { value: '80' } });
    expect(screen.getByText('Hauteur (56 px)')).toBeTruthy();
    fireEvent.click(screen.getByTestId('btn-reset-reglages-form'));
    expect(screen.getByTestId('btn-reset-reglages-form').textContent).toBe('Rétablir les valeurs par défaut');
    expect(screen.getByText('Hauteur (44 px)')).toBeTruthy();
  });

  it('sur téléphone : unité dp et « Rétablir (40 dp / 2 dp) »', () => {
    render(<Banc telephone />);
    expect(screen.getByTestId('btn-reset-reglages-form').textContent).toBe('Rétablir (40 dp / 2 dp)');
    expect((screen.getByLabelText('Exemple de libellé') as HTMLInputElement).value).toBe('Saisie 40 dp / 2 dp — compacte et confortable');
    expect(screen.getByLabelText(/^Écart libellé \(\d+ dp\)$/)).toBeTruthy();
  });

  it('générer puis effacer les exemples donne leur nombre', async () => {
    render(<Banc />);
    await act(async () => void fireEvent.click(screen.getByTestId('btn-generer-exemples')));
    await waitFor(() => expect(message()).toMatch(/^\d+ exemples créés\.$/));
    const crees = Number(message()?.split(' ')[0]);
    expect(crees).toBeGreaterThan(0);
    await act(async () => void fireEvent.click(screen.getByTestId('btn-effacer-exemples')));
    await waitFor(() => expect(message()).toBe(`${crees} exemples supprimés (vos fiches réelles sont préservées).`));
  });
});
