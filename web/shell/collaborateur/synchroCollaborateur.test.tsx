// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { forwardRef, useImperativeHandle } from 'react';
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import {
  ajouterFileHorsLigne,
  lireConflitsWifi,
  lireFileHorsLigne,
  lireJetonWifi,
  memoriserJetonWifi,
  type MutationEnFile,
  type MutationWifi,
} from '../../foundation/lan';
import { messagesWifi } from '../../foundation/lan/messages';
import { repondre, scripterFetch, type AppelFetch, type Etape } from '../../foundation/essais/navigateurEssai';
import { tablesModules } from '../../foundation/modules/catalogue';
import type { Compte } from '../../foundation/secrets/compte';
import type { DemandeEcriture } from '../../modules/types';
import { etatInitialRacine, type EtatRacine } from '../etat/etatRacine';
import { useEtatEssai } from '../essais/etatEssai';
import { BanniereWifiSecondaire } from './BanniereWifiSecondaire';
import { attentesBanniere } from '../services/collaborateur/fileParCompte';
import { messagesSynchro } from '../services/collaborateur/echangesCollaborateur';
import { repriseDuCompte } from '../services/collaborateur/repriseSession';
import { nombreConflitsReportes } from '../synchro/conflitsRacine';
import { PERIODE_BOUCLE_MS, useCollaborateur, type OperationsCollaborateur } from './useCollaborateur';

const T = tablesModules[0];
const compte = { id: 'c-awa', identifiant: 'awa', nom_complet: 'Awa Diallo', role: 'operateur' } as Compte;
const p1 = { id: 'p-1', nom: 'Bas-fond', version_enregistrement: 1, op_uuid: 'op-0' };
const snapshot = (tables: object = { [T]: [p1] }, extra: object = {}) => repondre(200, { ok: true, revision: 2, compte, tables, ...extra });
const accepte = (record?: object) => repondre(200, { ok: true, revision: 3, ...(record ? { record } : {}) });
const horsLigne: Etape = 'reseau';

interface Banc {
  etat: () => EtatRacine;
  changer: (changement: Partial<EtatRacine>) => void;
  operations: OperationsCollaborateur;
}

// The root's collaborator state, its operations and its banner, as the shell mounts them.
const BancCollaborateur = forwardRef<Banc>(function BancCollaborateur(_props, ref) {
  const banc = useEtatEssai<EtatRacine>({
    ...etatInitialRacine({ miseEnPageTelephone: false, themeCourant: 'clair', preferencesAffichageCourantes: { hauteurChampPx: 44, espacementLibellePx: 8 } }),
    modeCollaborateur: true,
    jetonSession: 'jt',
    utilisateurCourant: compte,
    tablesRecues: { [T]: [p1] },
  });
  const { etat } = banc;
  const operations = useCollaborateur({ ...banc, actif: etat.modeCollaborateur && etat.jetonSession !== '' && etat.utilisateurCourant !== null });
  useImperativeHandle(ref, () => ({ etat: banc.lireEtat, changer: banc.mettreAJour, operations }));
  if (!etat.utilisateurCourant) return <p data-testid="rejoindre">{etat.messageSession}</p>;
  return (
    <BanniereWifiSecondaire
      miseAJourEnCours={etat.miseAJourEnCours}
      enLigne={etat.enLigne}
      nomComplet={etat.utilisateurCourant.nom_complet}
      role={etat.utilisateurCourant.role}
      {...attentesBanniere(etat.fileHorsLigneAffichee, etat.utilisateurCourant)}
      conflitsEnAttente={nombreConflitsReportes(etat)}
      refus={etat.refusFileHorsLigne}
      onSynchroniser={() => void operations.synchroniserCollaborateur()}
      onOuvrirConflits={() => banc.mettreAJour({ conflitsReportes: false })}
      onDeconnexion={() => undefined}
      onOublierRefus={operations.oublierRefusFile}
    />
  );
});

let banc: Banc;
let appels: AppelFetch[];

function monter(...etapes: Etape[]) {
  appels = scripterFetch(...etapes);
  const ref = { current: null as Banc | null };
  render(<BancCollaborateur ref={(b) => (ref.current = b)} />);
  // Each read goes to the latest render's handle.
  banc = {
    etat: () => (ref.current as Banc).etat(),
    changer: (changement) => act(() => (ref.current as Banc).changer(changement)),
    get operations() {
      return (ref.current as Banc).operations;
    },
  };
}

const statut = () => screen.getByTestId('statut-wifi-secondaire').textContent;
const compteur = () => screen.queryByTestId('compteur-brouillons-wifi')?.textContent ?? null;
const couleur = () => (screen.getByTestId('banniere-wifi-secondaire') as HTMLElement).style.background;
const routes = () => appels.map((a) => `${a.methode} ${a.url}${a.methode === 'POST' ? ` ${(a.corps as MutationWifi).op_uuid}` : ''}`);
const tic = () => act(() => vi.advanceTimersByTimeAsync(PERIODE_BOUCLE_MS));
const envoyer = (demande: DemandeEcriture) => act(() => banc.operations.envoyerMutationCollaborateur(demande));
const fiche = (id: string, nom: string, op = `op-${id}-${nom}`) => ({ id, nom, op_uuid: op, version_enregistrement: 1 });
const creer = (id: string, nom: string): DemandeEcriture => ({ type: 'upsert', table: T, record: fiche(id, nom) });
const enFile = (...mutations: MutationWifi[]) => mutations.forEach((m) => ajouterFileHorsLigne(m));
const mutation = (op: string, record: object = fiche(op, op)): MutationWifi => ({ op_uuid: op, type: 'upsert', table: T, record: record as MutationWifi['record'], cree_le: '' });

beforeEach(() => {
  const marqueur = document.createElement('meta');
  marqueur.name = 'talmor-wifi-host';
  document.head.append(marqueur);
  memoriserJetonWifi('jt');
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  document.head.innerHTML = '';
  localStorage.clear();
  sessionStorage.clear();
});

describe('la boucle', () => {
  it('une file non vide part d’abord, puis la copie relue la rejoue par-dessus ce qui reste', async () => {
    enFile({ op_uuid: 'd', type: 'delete', table: T, id: 'p-2', cree_le: '' });
    monter(horsLigne);
    await act(() => vi.advanceTimersByTimeAsync(PERIODE_BOUCLE_MS - 1));
    expect(appels).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(routes()).toEqual(['POST /api/wifi/mutate d']);
    scripterFetch(snapshot({ [T]: [p1, { id: 'p-2' }] }));
    await act(() => banc.operations.rafraichirSnapshotCollaborateur('jt'));
    // The delete still waits: the record it removes does not come back.
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);
    expect(banc.etat().comptesParModule.module1).toBe(1);
  });

  it('sans file : une lecture par tic ; la copie reçue devient tablesRecues avec les comptes', async () => {
    monter(snapshot({ [T]: [p1, { id: 'p-2' }] }), snapshot({ [T]: [] }));
    await tic();
    expect(routes()).toEqual(['GET /api/wifi/snapshot?etiquette=']);
    expect(banc.etat().tablesRecues[T]).toEqual([p1, { id: 'p-2' }]);
    expect(banc.etat().comptesParModule.module1).toBe(2);
    await tic();
    expect(banc.etat().tablesRecues[T]).toEqual([]);
    expect(statut()).toBe('Connecté · Awa Diallo (Opérateur)');
  });

  it('un tic attend la fin du précédent : un poste patron lent n’empile pas les lectures', async () => {
    let repondreLecture: (r: Response) => void = () => undefined;
    monter();
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((r) => (repondreLecture = r))));
    await tic();
    expect(statut()).toBe('Mise à jour en cours · Awa Diallo (Opérateur)');
    expect(couleur()).toBe('rgb(37, 99, 235)');
    await act(() => vi.advanceTimersByTimeAsync(3 * PERIODE_BOUCLE_MS));
    expect(fetch).toHaveBeenCalledTimes(1);
    await act(async () => repondreLecture(new Response(JSON.stringify({ ok: true, compte }), { headers: { 'Content-Type': 'application/json' } })));
    await tic();
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('une lecture hors réseau garde la copie et passe la bannière en orange', async () => {
    monter(horsLigne);
    await tic();
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);
    expect(statut()).toBe('Hors du réseau · Awa Diallo (Opérateur)');
    expect(couleur()).toBe('rgb(180, 83, 9)');
  });

  it('une réponse sans tables garde la copie ; un nouveau rôle passe dans la bannière', async () => {
    monter(repondre(200, { ok: true, compte: { ...compte, role: 'gestionnaire' } }));
    await tic();
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);
    expect(statut()).toBe('Connecté · Awa Diallo (Gestionnaire)');
    expect(couleur()).toBe('rgb(29, 63, 145)');
  });

  it('une copie inchangée chez le patron est gardée telle quelle, sans relecture entière', async () => {
    const inchangee = repondre(200, { ok: true, inchange: true, revision: 2 });
    monter(snapshot({ [T]: [p1, { id: 'p-2' }] }, { etiquette: '2-e1' }), inchangee, inchangee);
    await tic();
    const copie = banc.etat().tablesRecues;
    banc.changer({ enLigne: false });
    await tic();
    await tic();
    expect(routes()).toEqual(['GET /api/wifi/snapshot?etiquette=', 'GET /api/wifi/snapshot?etiquette=2-e1', 'GET /api/wifi/snapshot?etiquette=2-e1']);
    expect(banc.etat().tablesRecues).toBe(copie);
    expect(banc.etat().comptesParModule.module1).toBe(2);
    expect(statut()).toBe('Connecté · Awa Diallo (Opérateur)');
  });

  it('une copie changée ici depuis la lecture (saisie hors ligne, file envoyée) est relue entière', async () => {
    monter(snapshot(undefined, { etiquette: '2-e1' }), horsLigne, snapshot(undefined, { etiquette: '2-e1' }));
    await tic();
    // Off the network the write shows in the copy at once: the tag no longer names it.
    await envoyer(creer('p-9', 'Verger'));
    await act(() => banc.operations.rafraichirSnapshotCollaborateur('jt'));
    expect(routes()).toEqual(['GET /api/wifi/snapshot?etiquette=', 'POST /api/wifi/mutate op-p-9-Verger', 'GET /api/wifi/snapshot?etiquette=']);
    expect(banc.etat().tablesRecues[T]).toEqual([fiche('p-9', 'Verger'), p1]);
    // The queued write refused on its way: the copy read again shows it gone, though the owner's tag is the same.
    appels = scripterFetch(repondre(403, { ok: false, erreur: 'Non.' }), snapshot(undefined, { etiquette: '2-e1' }));
    await act(() => banc.operations.viderFileHorsLigne('jt'));
    expect(routes()).toEqual(['POST /api/wifi/mutate op-p-9-Verger', 'GET /api/wifi/snapshot?etiquette=']);
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);
  });

  it('une révocation à la lecture finit la session avec le texte du serveur ; la boucle s’arrête', async () => {
    monter(repondre(401, { ok: false, erreur: 'Session révoquée par le patron.' }));
    await tic();
    expect(screen.getByTestId('rejoindre').textContent).toBe('Session révoquée par le patron.');
    expect(banc.etat()).toMatchObject({ jetonSession: '', utilisateurCourant: null, tablesRecues: {} });
    expect(lireJetonWifi()).toBe('');
    await act(() => vi.advanceTimersByTimeAsync(5 * PERIODE_BOUCLE_MS));
    expect(appels).toHaveLength(1);
  });
});

describe('une écriture', () => {
  it.each([
    ['acceptée avec la fiche du poste patron', accepte({ ...fiche('p-9', 'Verger'), version_enregistrement: 1, revision: 3 }), { ok: true, record: expect.objectContaining({ id: 'p-9' }) }],
    ['déjà appliquée (sans fiche) : la fiche envoyée', accepte(), { ok: true, record: fiche('p-9', 'Verger') }],
    ['refusée pour le rôle', repondre(403, { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' }), { ok: false, message: 'Rôle Lecteur : accès strictement en lecture seule.' }],
    ['refusée sans texte', repondre(400, { ok: false }), { ok: false, message: messagesSynchro.refus }],
    ['en conflit sans fiche courante', repondre(409, { ok: false }), { ok: false, message: 'Cette fiche a été modifiée en même temps : choisissez la version à garder.' }],
  ])('%s', async (_cas, etape, attendu) => {
    monter(etape, snapshot());
    const resultat = await envoyer(creer('p-9', 'Verger'));
    expect(resultat).toEqual(attendu);
    expect(appels[0].corps).toEqual({ op_uuid: 'op-p-9-Verger', type: 'upsert', table: T, record: fiche('p-9', 'Verger'), cree_le: expect.any(String), force: false });
  });

  it('acceptée : la copie est relue aussitôt', async () => {
    monter(accepte(), snapshot({ [T]: [p1, fiche('p-9', 'Verger')] }));
    await envoyer(creer('p-9', 'Verger'));
    expect(routes()).toEqual(['POST /api/wifi/mutate op-p-9-Verger', 'GET /api/wifi/snapshot?etiquette=']);
    expect(banc.etat().comptesParModule.module1).toBe(2);
  });

  it('un 409 avec la fiche du poste patron ouvre un conflit « wifi »', async () => {
    const distant = { ...p1, nom: 'Bas-fond (patron)', version_enregistrement: 2 };
    monter(repondre(409, { ok: false, conflit: true, current: distant, revision: 4 }));
    const local = { ...p1, nom: 'Bas-fond (moi)', op_uuid: 'op-m' };
    const resultat = await envoyer({ type: 'upsert', table: T, record: local, base_version: 1 });
    expect(resultat).toEqual({ ok: false, conflit: true, message: messagesSynchro.conflit });
    expect(appels[0].corps).toMatchObject({ base_version: 1 });
    expect(banc.etat().conflitsSync).toEqual([{ table: T, id: 'p-1', local, distant, source: 'wifi', operations: ['op-m'] }]);
    // Kept on the device under the account, before the form closes on it.
    expect(lireConflitsWifi('c-awa')).toEqual(banc.etat().conflitsSync);
  });

  it('un 409 que l’appareil ne peut pas garder laisse le formulaire ouvert et le dit', async () => {
    const distant = { ...p1, nom: 'Bas-fond (patron)', version_enregistrement: 2 };
    monter(repondre(409, { ok: false, conflit: true, current: distant, revision: 4 }));
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('plein', 'QuotaExceededError');
    });
    const resultat = await envoyer({ type: 'upsert', table: T, record: { ...p1, nom: 'Bas-fond (moi)' }, base_version: 1 });
    setItem.mockRestore();
    expect(resultat).toEqual({ ok: false, message: messagesSynchro.conflitNonGarde });
    expect(banc.etat().conflitsSync).toEqual([]);
  });

  it('hors réseau : mise en file, visible aussitôt dans la copie et compteur à 1', async () => {
    monter(horsLigne);
    const resultat = await envoyer(creer('p-9', 'Verger'));
    expect(resultat).toEqual({ ok: true, horsLigne: true, record: fiche('p-9', 'Verger'), message: messagesSynchro.horsLigne });
    expect(banc.etat().tablesRecues[T]).toEqual([fiche('p-9', 'Verger'), p1]);
    expect(banc.etat().comptesParModule.module1).toBe(2);
    expect(compteur()).toBe('· 1 opération(s) en attente');
    expect(statut()).toContain('Hors du réseau');
    await envoyer({ type: 'delete', table: T, id: 'p-1' });
    expect(banc.etat().tablesRecues[T]).toEqual([fiche('p-9', 'Verger')]);
    expect(compteur()).toBe('· 2 opération(s) en attente');
    expect(lireFileHorsLigne().map((m) => m.type)).toEqual(['upsert', 'delete']);
  });

  it('un stockage qui refuse la file ne fait pas passer la saisie pour gardée', async () => {
    monter(horsLigne);
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('plein', 'QuotaExceededError');
    });
    const resultat = await envoyer(creer('p-9', 'Verger'));
    setItem.mockRestore();
    expect(resultat).toMatchObject({ ok: false, message: expect.stringContaining('Saisie non gardée') });
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);
  });

  it('révoquée : la session finit avec le texte du serveur ; une écriture suivante part sans requête', async () => {
    monter(repondre(401, { ok: false, erreur: 'Session expirée.' }));
    expect(await envoyer(creer('p-9', 'Verger'))).toEqual({ ok: false, message: 'Session expirée.' });
    expect(screen.getByTestId('rejoindre').textContent).toBe('Session expirée.');
    expect(await envoyer(creer('p-9', 'Verger'))).toEqual({ ok: false, message: messagesSynchro.sessionInactive });
    expect(appels).toHaveLength(1);
  });

  it('une file en attente part avant la nouvelle écriture, dans l’ordre', async () => {
    enFile(mutation('op-1'));
    monter(accepte(), snapshot(), accepte(), snapshot());
    await envoyer(creer('p-9', 'Verger'));
    expect(routes()).toEqual(['POST /api/wifi/mutate op-1', 'GET /api/wifi/snapshot?etiquette=', 'POST /api/wifi/mutate op-p-9-Verger', 'GET /api/wifi/snapshot?etiquette=']);
  });
});

describe('la file hors ligne', () => {
  it('trois saisies hors ligne partent dans l’ordre au retour du réseau ; le compteur retombe à zéro', async () => {
    monter(horsLigne, accepte(), accepte(), accepte(), snapshot());
    for (const nom of ['A', 'B', 'C']) await envoyer(creer(`p-${nom}`, nom));
    expect(compteur()).toBe('· 3 opération(s) en attente');
    // Once off the network, the next writes wait behind the first without a request.
    expect(routes()).toEqual(['POST /api/wifi/mutate op-p-A-A']);
    await tic();
    expect(routes()).toEqual([
      'POST /api/wifi/mutate op-p-A-A',
      'POST /api/wifi/mutate op-p-A-A',
      'POST /api/wifi/mutate op-p-B-B',
      'POST /api/wifi/mutate op-p-C-C',
      'GET /api/wifi/snapshot?etiquette=',
    ]);
    expect(compteur()).toBeNull();
    expect(lireFileHorsLigne()).toEqual([]);
  });

  it('le réseau perdu au deuxième de cinq envois : le premier sort, les quatre autres restent dans l’ordre', async () => {
    enFile(...['1', '2', '3', '4', '5'].map((n) => mutation(`op-${n}`)));
    monter(accepte(), horsLigne);
    await tic();
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-2', 'op-3', 'op-4', 'op-5']);
    expect(compteur()).toBe('· 4 opération(s) en attente');
    expect(routes()).not.toContain('GET /api/wifi/snapshot?etiquette=');
  });

  it('un 409 en file sort de la file, gardé sous le compte, et ouvre le conflit avec la fiche du poste patron', async () => {
    const distant = { ...p1, nom: 'Patron' };
    enFile(mutation('op-1', { ...p1, nom: 'Moi' }));
    monter(repondre(409, { current: distant }), snapshot());
    await tic();
    expect(lireFileHorsLigne()).toEqual([]);
    const conflit = { table: T, id: 'p-1', local: { ...p1, nom: 'Moi' }, distant, source: 'wifi', operations: ['op-1'] };
    expect(banc.etat().conflitsSync).toEqual([conflit]);
    expect(lireConflitsWifi('c-awa')).toEqual([conflit]);
  });

  it('un 409 en file que l’appareil ne peut pas garder reste en file, et le conflit revient une seule fois au tic suivant', async () => {
    const distant = { ...p1, nom: 'Patron' };
    enFile(mutation('op-1', { ...p1, nom: 'Moi' }), mutation('op-2'));
    // Room for the shorter queue only: the kept conflicts' key is refused.
    const setItem = Storage.prototype.setItem;
    const panne = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, cle: string, valeur: string) {
      if (cle.startsWith('talmor-wifi-conflits')) throw new DOMException('plein', 'QuotaExceededError');
      setItem.call(this, cle, valeur);
    });
    onTestFinished(() => panne.mockRestore());
    monter(repondre(409, { current: distant }), accepte(), snapshot(), repondre(409, { current: distant }), snapshot());
    await tic();
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-1']);
    expect(banc.etat().conflitsSync).toEqual([{ table: T, id: 'p-1', local: { ...p1, nom: 'Moi' }, distant, source: 'wifi', operations: ['op-1'] }]);
    await tic();
    expect(routes().filter((r) => r.startsWith('POST'))).toEqual(['POST /api/wifi/mutate op-1', 'POST /api/wifi/mutate op-2', 'POST /api/wifi/mutate op-1']);
    expect(banc.etat().conflitsSync).toHaveLength(1);
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-1']);
  });

  describe('une fiche modifiée deux fois hors ligne', () => {
    // Each edit opens on the copy: the second on the version the first made (2), not the owner's (1).
    const edition = (nom: string, version: number): DemandeEcriture => ({
      type: 'upsert',
      table: T,
      record: { ...p1, nom, op_uuid: `op-${nom}`, version_enregistrement: version + 1 },
      base_version: version,
    });
    const awa = { ...p1, nom: 'Bas-fond (Awa)', op_uuid: 'op-awa', version_enregistrement: 2 };

    async function deuxEditionsHorsLigne() {
      await envoyer(edition('Irrigué', 1));
      await envoyer(edition('Drainé', 2));
    }

    it('attend en une écriture, sur la version reçue du poste patron, avec la dernière saisie', async () => {
      monter(horsLigne);
      await deuxEditionsHorsLigne();
      expect(lireFileHorsLigne()).toEqual([
        expect.objectContaining({ op_uuid: 'op-Drainé', base_version: 1, record: expect.objectContaining({ nom: 'Drainé', version_enregistrement: 2 }) }),
      ]);
      expect(compteur()).toBe('· 1 opération(s) en attente');
      expect(banc.etat().tablesRecues[T]).toEqual([expect.objectContaining({ nom: 'Drainé' })]);
    });

    it('personne d’autre ne l’a changée : la dernière saisie passe sans conflit', async () => {
      monter(horsLigne);
      await deuxEditionsHorsLigne();
      scripterFetch(accepte({ ...p1, nom: 'Drainé', version_enregistrement: 2 }), snapshot({ [T]: [{ ...p1, nom: 'Drainé', version_enregistrement: 2 }] }));
      await tic();
      expect(banc.etat().conflitsSync).toEqual([]);
      expect(lireFileHorsLigne()).toEqual([]);
    });

    it('Awa l’a enregistrée entre-temps : le retour du réseau ouvre le conflit avec la dernière saisie', async () => {
      monter(horsLigne);
      await deuxEditionsHorsLigne();
      appels = scripterFetch(repondre(409, { ok: false, conflit: true, current: awa, revision: 3 }), snapshot({ [T]: [awa] }));
      await tic();
      expect(appels.filter((a) => a.methode === 'POST').map((a) => a.corps)).toEqual([expect.objectContaining({ op_uuid: 'op-Drainé', base_version: 1 })]);
      expect(banc.etat().conflitsSync).toEqual([
        { table: T, id: 'p-1', local: expect.objectContaining({ nom: 'Drainé' }), distant: awa, source: 'wifi', operations: ['op-Irrigué', 'op-Drainé'] },
      ]);
      // Nothing of this phone's edits is left to send: the choice alone decides.
      expect(lireFileHorsLigne()).toEqual([]);
      expect(banc.etat().tablesRecues[T]).toEqual([awa]);
    });

    describe('la première saisie prise par le poste patron sans que le téléphone le sache', () => {
      // The first edit as the owner's computer stores it, and the last one stored over it.
      const premiere = { ...p1, nom: 'Irrigué', op_uuid: 'op-Irrigué', version_enregistrement: 2 };
      const derniere = { ...p1, nom: 'Drainé', op_uuid: 'op-Drainé', version_enregistrement: 3 };
      const conflitAvec = (current: object) => repondre(409, { ok: false, conflit: true, current, revision: 3 });
      const postes = () => appels.filter((a) => a.methode === 'POST').map((a) => a.corps as MutationWifi);
      const repliee = expect.objectContaining({ op_uuid: 'op-Drainé', base_version: 1, operations_repliees: ['op-Irrigué'] });

      /** The flush sends the first edit and waits for its answer while the second is saved. */
      async function pendantLEnvoi() {
        monter(horsLigne);
        await envoyer(edition('Irrigué', 1));
        let repondreEnvoi: (r: Response) => void = () => undefined;
        vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((r) => (repondreEnvoi = r))));
        await tic();
        await envoyer(edition('Drainé', 2));
        scripterFetch(snapshot({ [T]: [premiere] }));
        await act(async () => repondreEnvoi(new Response('{"ok":true,"revision":3}', { headers: { 'Content-Type': 'application/json' } })));
        await act(() => vi.advanceTimersByTimeAsync(0));
      }

      /** The first edit sent at once, its answer `reponse`; the second saved off the network. */
      const apres = (reponse: Etape) => async () => {
        monter(reponse);
        await deuxEditionsHorsLigne();
      };

      it.each([
        ['envoyée par la file pendant la seconde saisie', pendantLEnvoi],
        ['sa réponse perdue en bord de Wi-Fi', apres(horsLigne)],
        ['répondue 503 par un disque en échec qui la garde', apres(repondre(503, { ok: false, erreur: messagesWifi.disqueMaitre }))],
      ])('%s : la dernière saisie repart sur sa version, enregistrée une fois, sans conflit', async (_cas, preparer) => {
        await preparer();
        expect(lireFileHorsLigne()).toEqual([repliee]);
        appels = scripterFetch(conflitAvec(premiere), accepte(derniere), snapshot({ [T]: [derniere] }));
        await tic();
        expect(postes().map((m) => [m.op_uuid, m.base_version, m.record?.nom, m.record?.version_enregistrement])).toEqual([
          ['op-Drainé', 1, 'Drainé', 2],
          ['op-Drainé', 2, 'Drainé', 3],
        ]);
        expect(postes().every((m) => !('operations_repliees' in m))).toBe(true);
        expect(banc.etat().conflitsSync).toEqual([]);
        expect(lireFileHorsLigne()).toEqual([]);
        expect(compteur()).toBeNull();
        expect(banc.etat().tablesRecues[T]).toEqual([derniere]);
      });

      it('Awa l’enregistre entre la réponse et le renvoi : le conflit s’ouvre avec sa version', async () => {
        const awa3 = { ...awa, version_enregistrement: 3 };
        monter(horsLigne);
        await deuxEditionsHorsLigne();
        appels = scripterFetch(conflitAvec(premiere), conflitAvec(awa3), snapshot({ [T]: [awa3] }));
        await tic();
        expect(postes().map((m) => m.base_version)).toEqual([1, 2]);
        expect(banc.etat().conflitsSync).toEqual([
          { table: T, id: 'p-1', local: expect.objectContaining({ nom: 'Drainé' }), distant: awa3, source: 'wifi', operations: ['op-Irrigué', 'op-Drainé'] },
        ]);
        expect(lireFileHorsLigne()).toEqual([]);
      });

      it('le réseau perdu au renvoi : la saisie reste en file telle quelle et repart au tic suivant', async () => {
        monter(horsLigne);
        await deuxEditionsHorsLigne();
        appels = scripterFetch(conflitAvec(premiere), horsLigne);
        await tic();
        expect(lireFileHorsLigne()).toEqual([repliee]);
        expect(banc.etat().conflitsSync).toEqual([]);
        appels = scripterFetch(conflitAvec(premiere), accepte(derniere), snapshot({ [T]: [derniere] }));
        await tic();
        expect(postes().map((m) => m.base_version)).toEqual([1, 2]);
        expect(lireFileHorsLigne()).toEqual([]);
        expect(banc.etat().conflitsSync).toEqual([]);
      });
    });
  });

  it('une saisie refusée par le poste patron n’est pas perdue en silence : la bannière dit combien et pourquoi', async () => {
    enFile(mutation('op-1'), mutation('op-2'), mutation('op-3'));
    monter(repondre(403, { ok: false, erreur: 'Votre rôle ne permet pas cette action.' }), accepte(), repondre(400, { ok: false, erreur: 'Champ obligatoire manquant : nom.' }), snapshot());
    await tic();
    expect(lireFileHorsLigne()).toEqual([]);
    expect(screen.getByTestId('refus-brouillons-wifi').textContent).toContain(
      '2 saisie(s) hors ligne refusée(s) par le poste patron : Champ obligatoire manquant : nom.',
    );
    fireEvent.click(screen.getByTestId('btn-oublier-refus-wifi'));
    expect(screen.queryByTestId('refus-brouillons-wifi')).toBeNull();
  });

  it('un refus que la bannière montre part avec la session : le compte suivant ne le voit pas', async () => {
    enFile(mutation('op-1'), mutation('op-2'));
    monter(repondre(403, { ok: false, erreur: 'Votre rôle ne permet pas cette action.' }), accepte(), snapshot());
    await tic();
    expect(banc.etat().refusFileHorsLigne).toEqual({ nombre: 1, raison: 'Votre rôle ne permet pas cette action.' });
    enFile(mutation('op-3'));
    appels = scripterFetch(repondre(401, { ok: false, erreur: 'Session expirée.' }));
    await tic();
    expect(screen.getByTestId('rejoindre').textContent).toBe('Session expirée.');
    expect(banc.etat().refusFileHorsLigne).toBeNull();
  });

  it('une révocation pendant l’envoi finit la session et laisse la file telle quelle', async () => {
    enFile(mutation('op-1'), mutation('op-2'), mutation('op-3'));
    monter(accepte(), repondre(401, { ok: false, erreur: 'Compte révoqué.' }));
    await tic();
    expect(screen.getByTestId('rejoindre').textContent).toBe('Compte révoqué.');
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-1', 'op-2', 'op-3']);
  });

  it('une saisie mise en file pendant un envoi est gardée', async () => {
    enFile(mutation('op-1'));
    let repondreEnvoi: (r: Response) => void = () => undefined;
    monter();
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((r) => (repondreEnvoi = r))));
    await tic();
    // The module screen queues a write while the flush waits on the network.
    ajouterFileHorsLigne(mutation('op-2'));
    scripterFetch(snapshot());
    await act(async () => repondreEnvoi(new Response('{"ok":true}', { headers: { 'Content-Type': 'application/json' } })));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-2']);
    expect(compteur()).toBe('· 1 opération(s) en attente');
  });

  it('« Synchroniser » envoie la file quand elle n’est pas vide, sinon relit la copie ; un second appui attend le premier', async () => {
    enFile(mutation('op-1'));
    monter(accepte(), snapshot(), snapshot());
    fireEvent.click(screen.getByTestId('btn-sync-wifi-maintenant'));
    fireEvent.click(screen.getByTestId('btn-sync-wifi-maintenant'));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(routes()).toEqual(['POST /api/wifi/mutate op-1', 'GET /api/wifi/snapshot?etiquette=']);
    fireEvent.click(screen.getByTestId('btn-sync-wifi-maintenant'));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(routes()).toHaveLength(3);
  });

  it('un 401 dont la reconnexion échoue faute de réseau met la saisie en file et garde la session', async () => {
    localStorage.setItem('talmor-wifi-reconnect-v2', JSON.stringify({ identifiant: 'awa', reconnect_secret: 's', master_url: '' }));
    monter(repondre(401, {}), horsLigne);
    const resultat = await envoyer(creer('p-9', 'Verger'));
    expect(resultat).toMatchObject({ ok: true, horsLigne: true });
    expect(banc.etat().jetonSession).toBe('jt');
    expect(compteur()).toBe('· 1 opération(s) en attente');
  });
});

describe('deux comptes sur un appareil', () => {
  const moussa = { id: 'c-moussa', identifiant: 'moussa', nom_complet: 'Moussa Keita', role: 'lecteur' } as Compte;
  const deMoussa = (op: string): MutationEnFile => ({ ...mutation(op), auteur: { id: 'c-moussa', nom: 'Moussa Keita' } });
  const autres = () => screen.queryByTestId('attente-autres-comptes-wifi')?.textContent ?? null;
  const postes = () => appels.filter((a) => a.methode === 'POST').map((a) => ({ corps: a.corps as Record<string, unknown>, jeton: a.entetes.authorization }));

  it('les saisies d’un autre compte attendent : ni envoyées sous cette session, ni rejouées, ni devant les nouvelles', async () => {
    enFile(deMoussa('op-m1'), deMoussa('op-m2'));
    monter(snapshot({ [T]: [p1] }), accepte(), snapshot());
    expect(compteur()).toBeNull();
    expect(autres()).toBe('2 opération(s) de Moussa Keita en attente : elles partiront quand ce compte se reconnectera sur cet appareil.');
    // The loop refreshes instead of sending them, and the copy shows only what the owner's computer holds.
    await tic();
    expect(routes()).toEqual(['GET /api/wifi/snapshot?etiquette=']);
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);
    // A new write goes out at once, not held behind them.
    expect(await envoyer(creer('p-9', 'Verger'))).toMatchObject({ ok: true });
    expect(routes().slice(1)).toEqual(['POST /api/wifi/mutate op-p-9-Verger', 'GET /api/wifi/snapshot?etiquette=']);
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-m1', 'op-m2']);
  });

  it('chaque compte envoie ses saisies sous sa propre session, sans leur auteur ; une saisie d’avant part avec la session suivante', async () => {
    enFile(mutation('op-ancienne'));
    monter(horsLigne);
    await envoyer(creer('p-A', 'A'));
    expect(compteur()).toBe('· 2 opération(s) en attente');
    expect(lireFileHorsLigne().map((m) => [m.op_uuid, m.auteur?.id])).toEqual([
      ['op-ancienne', undefined],
      ['op-p-A-A', 'c-awa'],
    ]);

    // Awa leaves; Moussa, a reader, signs in on the same device and writes off the network.
    memoriserJetonWifi('jt-moussa');
    banc.changer({ jetonSession: 'jt-moussa', utilisateurCourant: moussa, enLigne: false });
    expect(compteur()).toBe('· 1 opération(s) en attente');
    expect(autres()).toBe('1 opération(s) de Awa Diallo en attente : elles partiront quand ce compte se reconnectera sur cet appareil.');
    await envoyer(creer('p-M', 'M'));
    appels = scripterFetch(accepte(), accepte(), snapshot({ [T]: [p1] }, { compte: moussa }));
    await tic();
    expect(postes().map(({ corps, jeton }) => [corps.op_uuid, jeton])).toEqual([
      ['op-ancienne', 'Bearer jt-moussa'],
      ['op-p-M-M', 'Bearer jt-moussa'],
    ]);
    expect(postes().every(({ corps }) => !('auteur' in corps))).toBe(true);
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-p-A-A']);
    // Awa's waiting write stays out of Moussa's copy.
    expect(banc.etat().tablesRecues[T]).toEqual([p1]);

    // Awa comes back: her write leaves under her session.
    memoriserJetonWifi('jt');
    banc.changer({ jetonSession: 'jt', utilisateurCourant: compte });
    appels = scripterFetch(accepte(), snapshot());
    await tic();
    expect(routes()).toEqual(['POST /api/wifi/mutate op-p-A-A', 'GET /api/wifi/snapshot?etiquette=']);
    expect(appels[0].entetes.authorization).toBe('Bearer jt');
    expect(lireFileHorsLigne()).toEqual([]);
    expect(autres()).toBeNull();
  });

  it('un conflit reporté attend sous son compte : la bannière le dit, la fin de session l’ôte de la page mais pas de l’appareil', async () => {
    const distant = { ...p1, nom: 'Patron', version_enregistrement: 2 };
    monter(repondre(409, { ok: false, conflit: true, current: distant }), repondre(401, { ok: false, erreur: 'Session expirée.' }));
    await envoyer({ type: 'upsert', table: T, record: { ...p1, nom: 'Moi' }, base_version: 1 });
    const ligne = () => screen.queryByTestId('ligne-conflits-en-attente');
    expect(ligne()).toBeNull();
    banc.changer({ conflitsReportes: true });
    expect(ligne()?.textContent).toBe('1 conflit de synchronisation en attente de votre choixChoisir les versions');
    fireEvent.click(screen.getByRole('button', { name: 'Choisir les versions' }));
    expect(banc.etat().conflitsReportes).toBe(false);
    expect(ligne()).toBeNull();

    banc.changer({ conflitsReportes: true });
    await tic();
    expect(screen.getByTestId('rejoindre').textContent).toBe('Session expirée.');
    expect(banc.etat().conflitsSync).toEqual([]);
    expect(lireConflitsWifi('c-awa')).toEqual([{ table: T, id: 'p-1', local: { ...p1, nom: 'Moi' }, distant, source: 'wifi', operations: [expect.any(String)] }]);
    expect(lireConflitsWifi('c-moussa')).toEqual([]);
  });

  describe('un envoi de la file encore en route quand Awa se déconnecte et que Moussa se connecte', () => {
    // Awa's flush sends her first write; its answer comes once Moussa's session is open.
    async function envoiTenuPendantLaRelève(reponse: Etape) {
      const deAwa = (m: MutationWifi): MutationEnFile => ({ ...m, auteur: { id: 'c-awa', nom: 'Awa Diallo' } });
      enFile(deAwa(mutation('op-a1', { ...p1, nom: 'Awa' })), deAwa(mutation('op-a2', fiche('p-2', 'Awa'))));
      monter();
      let liberer = () => undefined as void;
      const retenue = new Promise<void>((resoudre) => (liberer = resoudre));
      appels = scripterFetch({ apres: retenue, reponse: reponse as Exclude<Etape, 'silence' | { apres: unknown }> });
      await tic();
      expect(routes()).toEqual(['POST /api/wifi/mutate op-a1']);
      memoriserJetonWifi('jt-moussa');
      banc.changer({ jetonSession: 'jt-moussa', utilisateurCourant: moussa, conflitsSync: [], tablesRecues: { [T]: [p1] } });
      await act(async () => {
        liberer();
        await vi.advanceTimersByTimeAsync(0);
      });
    }

    it('son 409 est gardé sous le compte d’Awa, jamais montré à Moussa ; sa saisie suivante attend sa prochaine session', async () => {
      const distant = { ...p1, nom: 'Patron', version_enregistrement: 2, op_uuid: 'op-patron' };
      await envoiTenuPendantLaRelève(repondre(409, { ok: false, conflit: true, current: distant }));
      expect(routes()).toEqual(['POST /api/wifi/mutate op-a1']);
      expect(lireConflitsWifi('c-awa')).toEqual([expect.objectContaining({ distant, operations: ['op-a1'] })]);
      expect(lireConflitsWifi('c-moussa')).toEqual([]);
      expect(banc.etat()).toMatchObject({ conflitsSync: [], jetonSession: 'jt-moussa', utilisateurCourant: moussa });
      expect(lireFileHorsLigne().map((m) => [m.op_uuid, m.auteur?.id])).toEqual([['op-a2', 'c-awa']]);
    });

    it.each([
      ['un rôle devenu Lecteur (403)', 403, 'Rôle Lecteur : accès strictement en lecture seule.'],
      ['une saisie refusée (400)', 400, 'Enregistrement manquant.'],
    ])('%s : le refus est gardé pour Awa, jamais montré à Moussa, et dit une fois à la prochaine connexion d’Awa', async (_cas, statut, raison) => {
      const refusBanniere = () => screen.queryByTestId('refus-brouillons-wifi')?.textContent ?? null;
      await envoiTenuPendantLaRelève(repondre(statut, { ok: false, erreur: raison }));
      expect(routes()).toEqual(['POST /api/wifi/mutate op-a1']);
      // The refused write has left the queue; Awa's next one waits for her session.
      expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-a2']);
      expect(banc.etat().refusFileHorsLigne).toBeNull();
      expect(refusBanniere()).toBeNull();
      expect(repriseDuCompte(moussa).refusFileHorsLigne).toBeNull();

      // Moussa leaves; Awa signs in again on the device, as the root opens a session.
      memoriserJetonWifi('jt');
      banc.changer({ jetonSession: 'jt', utilisateurCourant: compte, ...repriseDuCompte(compte) });
      expect(refusBanniere()).toBe(`1 saisie(s) hors ligne refusée(s) par le poste patron : ${raison}Compris`);
      // Told once: her next session starts without it.
      expect(repriseDuCompte(compte)).toEqual({ conflitsSync: [], refusFileHorsLigne: null });
    });

    it('le refus de son jeton ne termine pas la session de Moussa ni n’efface son jeton', async () => {
      await envoiTenuPendantLaRelève(repondre(401, { ok: false, erreur: 'Session expirée.' }));
      expect(routes()).toEqual(['POST /api/wifi/mutate op-a1']);
      expect(banc.etat()).toMatchObject({ jetonSession: 'jt-moussa', utilisateurCourant: moussa, messageSession: '' });
      expect(lireJetonWifi()).toBe('jt-moussa');
      expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-a1', 'op-a2']);
    });
  });

  it('une session refusée n’est pas reprise avec la reconnexion d’un autre compte : ses saisies restent en file', async () => {
    // The device's reconnect record is Awa's; Moussa signed in on it by himself.
    localStorage.setItem('talmor-wifi-reconnect-v2', JSON.stringify({ identifiant: 'awa', reconnect_secret: 's', master_url: '' }));
    enFile(deMoussa('op-m1'));
    monter();
    memoriserJetonWifi('jt-moussa');
    banc.changer({ jetonSession: 'jt-moussa', utilisateurCourant: moussa });
    appels = scripterFetch(repondre(401, { ok: false, erreur: 'Session expirée.' }));
    await tic();
    expect(routes()).toEqual(['POST /api/wifi/mutate op-m1']);
    expect(screen.getByTestId('rejoindre').textContent).toBe('Session expirée.');
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-m1']);
  });
});

describe('le disque du poste patron en échec', () => {
  const disquePlein = () => repondre(503, { ok: false, erreur: messagesWifi.disqueMaitre });

  it.each([
    ['avec le texte du poste patron', disquePlein()],
    ['sans texte', repondre(503, {})],
  ])('une saisie refusée %s reste en file et la phrase le dit', async (_cas, etape) => {
    monter(etape);
    const resultat = await envoyer(creer('p-9', 'Verger'));
    expect(resultat).toEqual({ ok: true, horsLigne: true, record: fiche('p-9', 'Verger'), message: messagesWifi.disqueMaitre });
    expect(resultat.message).toContain("L'ordinateur du patron n'a pas pu enregistrer cette saisie");
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-p-9-Verger']);
    expect(compteur()).toBe('· 1 opération(s) en attente');
  });

  it('une file refusée par le disque reste entière, puis part quand il enregistre de nouveau', async () => {
    enFile(mutation('op-1'), mutation('op-2'));
    monter(disquePlein());
    await tic();
    expect(routes()).toEqual(['POST /api/wifi/mutate op-1']);
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['op-1', 'op-2']);
    appels = scripterFetch(accepte(), accepte(), snapshot());
    await tic();
    expect(lireFileHorsLigne()).toEqual([]);
  });
});
