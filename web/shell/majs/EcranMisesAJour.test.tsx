// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configApplication } from '../../foundation/configuration/configApplication';
import { dateDuJour } from '../../foundation/dates/dates';
import type { ManifesteMiseAJour } from '../../foundation/maj/manifeste';
import { manifesteSigne, paireCles } from '../../foundation/essais/manifestesSignes';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { viderBase } from '../../foundation/essais/viderBase';
import { EcranMisesAJour } from './EcranMisesAJour';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

// jsdom's encoder gives bytes of another realm than the signature library's checks expect.
class EncodeurDuRoyaume extends TextEncoder {
  override encode(texte?: string): Uint8Array {
    return new Uint8Array(super.encode(texte));
  }
}
vi.stubGlobal('TextEncoder', EncodeurDuRoyaume);

// Manifests are signed with the tests' own key, which stands in for the publisher's.
const cle = paireCles(9);
const autreCle = paireCles(10);
const clesEditeur = configApplication.clesPubliquesBase64Url;
const nouvelle = manifesteSigne(cle, { latest_version: '9.1.0', size_bytes: 15_938_355 });

interface Attente {
  promesse: Promise<unknown>;
  resoudre: (valeur: unknown) => void;
  rejeter: (raison: unknown) => void;
}
function attente(): Attente {
  let resoudre!: (v: unknown) => void;
  let rejeter!: (r: unknown) => void;
  const promesse = new Promise((ok, ko) => ((resoudre = ok), (rejeter = ko)));
  return { promesse, resoudre, rejeter };
}

/** The host: scripted manifests, and downloads that wait for the test to answer them. */
function hote(manifestes: ManifesteMiseAJour[]) {
  const telechargements: Attente[] = [];
  let verifications: Attente | null = null;
  const invoke = vi.fn(async (commande: string) => {
    if (commande === 'verifier_manifeste_maj_http') {
      if (verifications) await verifications.promesse;
      const manifeste = manifestes.length > 1 ? manifestes.shift() : manifestes[0];
      return JSON.stringify({ status: 200, body: JSON.stringify(manifeste), error: '' });
    }
    if (commande === 'telecharger_et_lancer_maj_exe') {
      const a = attente();
      telechargements.push(a);
      return a.promesse;
    }
    throw new Error(`commande inattendue ${commande}`);
  });
  vi.stubGlobal('__TALMOR__', { invoke });
  return {
    invoke,
    telechargements,
    retenirVerification: () => (verifications = attente()),
    relacherVerification: () => verifications?.resoudre(undefined),
  };
}

const bouton = (testId: string) => screen.getByTestId(testId) as HTMLButtonElement;
const cliquer = (testId: string) => act(async () => void fireEvent.click(bouton(testId)));

beforeEach(async () => {
  (configApplication as { clesPubliquesBase64Url: readonly string[] }).clesPubliquesBase64Url = [cle.publique, cle.publique];
  localStorage.clear();
  await viderBase();
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.stubGlobal('TextEncoder', EncodeurDuRoyaume);
  (configApplication as { clesPubliquesBase64Url: readonly string[] }).clesPubliquesBase64Url = clesEditeur;
});

describe("l'écran au repos", () => {
  it('ne lance aucune requête, dit « 100 % hors ligne » et montre les notes de la version actuelle', () => {
    const { invoke } = hote([nouvelle]);
    render(<EcranMisesAJour utilisateur="awa" peutInstaller />);
    expect(bouton('maj-version-actuelle').textContent).toBe(configApplication.version);
    expect(screen.getByTestId('maj-version-actuelle').parentElement?.textContent).toMatch(/ · 100 % hors ligne par défaut$/);
    expect(screen.getByTestId('garantie-maj-sans-perte').textContent).toMatch(/ Aucune connexion Internet automatique n'est jamais lancée sans votre accord\.$/);
    const bloc = screen.getByTestId(`bloc-version-${configApplication.version}`) as HTMLDetailsElement;
    expect(bloc.open).toBe(true);
    expect(within(bloc).getByText(`Version ${configApplication.version} — 02/12/2026 (Version actuelle)`)).toBeTruthy();
    expect(within(bloc).getByText('6 points')).toBeTruthy();
    expect(invoke).not.toHaveBeenCalled();
  });

  it.each([
    ['filtre-maj-corrections', '1 point', 1],
    ['filtre-maj-nouveautes', '4 points', 4],
    ['filtre-maj-ameliorations', '1 point', 1],
  ])('%s ne garde que ses changements (%s)', (onglet, badge, lignes) => {
    render(<EcranMisesAJour utilisateur="awa" />);
    fireEvent.click(screen.getByTestId(onglet));
    expect(screen.getByTestId(onglet).getAttribute('aria-selected')).toBe('true');
    expect(screen.getByTestId('filtre-maj-tout').getAttribute('aria-selected')).toBe('false');
    const bloc = screen.getByTestId(`bloc-version-${configApplication.version}`);
    expect(within(bloc).getByText(badge)).toBeTruthy();
    expect(within(bloc).getAllByRole('listitem')).toHaveLength(lignes);
  });
});

describe('la vérification', () => {
  it('sans version plus récente : le statut, le rappel acquitté et la date de vérification du jour', async () => {
    hote([manifesteSigne(cle, { latest_version: configApplication.version })]);
    const acquittements: number[] = [];
    render(<EcranMisesAJour utilisateur="awa" onRappelAcquitte={() => acquittements.push(1)} peutInstaller />);
    await cliquer('btn-verifier-mises-a-jour');
    await waitFor(() =>
      expect(screen.getByTestId('statut-verification-maj').textContent).toBe(
        `Votre application est à jour (version ${configApplication.version}). Vos données restent 100 % hors ligne.`,
      ),
    );
    expect(acquittements).toHaveLength(1);
    expect(screen.queryByTestId('carte-maj-disponible')).toBeNull();
    expect(screen.getByTestId('maj-version-actuelle').parentElement?.textContent).toContain(` · Dernière vérification : ${dateDuJour()}`);
  });

  it('pendant la vérification : « Vérification… », bouton désactivé, statut en cours', async () => {
    const h = hote([nouvelle]);
    h.retenirVerification();
    render(<EcranMisesAJour utilisateur="awa" peutInstaller />);
    await cliquer('btn-verifier-mises-a-jour');
    expect(bouton('btn-verifier-mises-a-jour').textContent).toBe('Vérification…');
    expect(bouton('btn-verifier-mises-a-jour').disabled).toBe(true);
    expect(screen.getByTestId('statut-verification-maj').textContent).toBe('Vérification ponctuelle auprès de TALMOR en cours…');
    await act(async () => h.relacherVerification());
    await waitFor(() => expect(screen.queryByTestId('carte-maj-disponible')).not.toBeNull());
    expect(bouton('btn-verifier-mises-a-jour').textContent).toBe('Vérifier les mises à jour');
  });

  it('une signature d’une autre clé est refusée, avec Réessayer qui revérifie', async () => {
    const h = hote([manifesteSigne(autreCle, { latest_version: '9.1.0' }), manifesteSigne(cle, { latest_version: configApplication.version })]);
    render(<EcranMisesAJour utilisateur="awa" peutInstaller />);
    await cliquer('btn-verifier-mises-a-jour');
    await waitFor(() => expect(screen.getByTestId('erreur-maj').textContent).toContain('Signature numérique Ed25519 refusée par votre application.'));
    expect(screen.queryByTestId('statut-verification-maj')).toBeNull();
    await cliquer('btn-reessayer-maj');
    await waitFor(() => expect(screen.queryByTestId('erreur-maj')).toBeNull());
    expect(h.invoke).toHaveBeenCalledTimes(2);
  });
});

describe("l'installation", () => {
  async function trouverMiseAJour(h: ReturnType<typeof hote>, proprietes = { peutInstaller: true }) {
    render(<EcranMisesAJour utilisateur="awa" {...proprietes} />);
    await cliquer('btn-verifier-mises-a-jour');
    await waitFor(() => expect(screen.queryByTestId('carte-maj-disponible')).not.toBeNull());
    return h;
  }

  it("montre la version, l'empreinte et la taille ; la progression ; l'échec puis Réessayer qui réinstalle", async () => {
    const h = await trouverMiseAJour(hote([nouvelle]));
    const carte = screen.getByTestId('carte-maj-disponible');
    expect(carte.textContent).toContain('Nouvelle version 9.1.0 prête à installer');
    expect(carte.textContent).toContain(`Empreinte vérifiée : ${'ab'.repeat(8)}… · Taille : 15.2 Mo`);
    expect(screen.getByTestId('statut-verification-maj').textContent).toMatch(/^Nouvelle version 9\.1\.0 disponible et vérifiée\. /);
    expect(bouton('btn-installer-maj').textContent).toBe('Télécharger et installer v9.1.0');

    await cliquer('btn-installer-maj');
    await waitFor(() => expect(h.telechargements).toHaveLength(1));
    expect(bouton('btn-installer-maj').textContent).toBe('Téléchargement sécurisé…');
    expect(bouton('btn-installer-maj').disabled).toBe(true);
    expect(bouton('btn-verifier-mises-a-jour').disabled).toBe(true);
    expect(screen.getByTestId('barre-progression-maj').textContent).toBe('Téléchargement en cours (20 %)…20 %');

    await act(async () => h.telechargements[0].rejeter("L'empreinte SHA-256 du fichier téléchargé ne correspond pas."));
    await waitFor(() =>
      expect(screen.getByTestId('erreur-maj').textContent).toContain(
        "Échec de la mise à jour Windows : L'empreinte SHA-256 du fichier téléchargé ne correspond pas.",
      ),
    );
    expect(bouton('btn-installer-maj').disabled).toBe(false);
    // The pre-update copy was taken before the download started.
    expect((await lireEntreesJournal()).map((e) => e.action)).toEqual(['SAUVEGARDE_PREVENTIVE_MAJ']);

    await cliquer('btn-reessayer-maj');
    await waitFor(() => expect(h.telechargements).toHaveLength(2));
    await act(async () => h.telechargements[1].resoudre(JSON.stringify({ ok: true, path: 'C:\\maj.exe', message: 'Installeur vérifié et lancé.' })));
    await waitFor(() => expect(screen.getByTestId('statut-verification-maj').textContent).toBe('Installeur vérifié et lancé.'));
    expect(screen.queryByTestId('erreur-maj')).toBeNull();
    expect(screen.getByTestId('barre-progression-maj').textContent).toBe('Téléchargement en cours (100 %)…100 %');
  });

  it("après une mise à jour trouvée, une vérification en échec garde la carte ; le bouton d'installation reste actif pendant une vérification", async () => {
    const h = await trouverMiseAJour(hote([nouvelle, manifesteSigne(cle, { latest_version: '9.2.0', statut_certification: 'BROUILLON' })]));
    h.retenirVerification();
    await cliquer('btn-verifier-mises-a-jour');
    expect(bouton('btn-installer-maj').disabled).toBe(false);
    await act(async () => h.relacherVerification());
    await waitFor(() => expect(screen.getByTestId('erreur-maj').textContent).toContain("Cette version n'est pas encore certifiée à 100 % par TALMOR."));
    expect(screen.getByTestId('carte-maj-disponible').textContent).toContain('9.1.0');
    await cliquer('btn-reessayer-maj');
    await waitFor(() => expect(h.telechargements).toHaveLength(1));
  });

  it('« Installer » pressé pendant une vérification installe avec le manifeste déjà tenu', async () => {
    const suivante = manifesteSigne(cle, { latest_version: '9.2.0', download_url: 'https://talmor.example/v9.2.0.exe' });
    const h = await trouverMiseAJour(hote([nouvelle, suivante]));
    h.retenirVerification();
    await cliquer('btn-verifier-mises-a-jour');
    await cliquer('btn-installer-maj');
    await waitFor(() => expect(h.telechargements).toHaveLength(1));
    expect(bouton('btn-installer-maj').textContent).toBe('Téléchargement sécurisé…');
    expect(h.invoke).toHaveBeenCalledWith('telecharger_et_lancer_maj_exe', expect.objectContaining({ url: nouvelle.download_url }));
    await act(async () => h.relacherVerification());
    await act(async () => h.telechargements[0].resoudre(JSON.stringify({ ok: true, path: 'C:\\maj.exe', message: 'Installeur vérifié et lancé.' })));
    await waitFor(() => expect(screen.getByTestId('statut-verification-maj').textContent).toBe('Installeur vérifié et lancé.'));
    expect(h.telechargements).toHaveLength(1);
  });

  it("un rôle qui ne gère pas les paramètres voit la mise à jour sans pouvoir l'installer", async () => {
    const h = await trouverMiseAJour(hote([nouvelle]), { peutInstaller: false });
    expect(screen.queryByTestId('btn-installer-maj')).toBeNull();
    expect(screen.getByTestId('maj-reservee-proprietaire').textContent).toBe(
      "Seul le propriétaire de l'application peut installer cette mise à jour.",
    );
    expect(h.invoke.mock.calls.map(([commande]) => commande)).not.toContain('telecharger_et_lancer_maj_exe');
  });
});
