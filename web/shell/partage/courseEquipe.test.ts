// @vitest-environment jsdom
// A team action made by the owner while a sharing cycle runs: whichever step the
// cycle is at, the action is kept and the next snapshot hands it to the server.
import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { etatServeurWifiParDefaut } from '../../foundation/lan-controle/serveurWifi';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { creerInvitation, type Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { CLE_INVITATIONS } from '../../foundation/store/types';
import { basculerAccesCollaborateur, revoquerAppareil } from '../equipe/accesEquipe';
import { inviterCollaborateur, renouvelerInvitation, verifierCodeInvitation } from '../equipe/invitationsEquipe';
import type { EtatEquipeRacine, RacineEquipe } from '../equipe/racineEquipe';
import { etatInitialRacine } from '../etat/etatRacine';
import { compteEssai } from '../essais/compteEssai';
import { creerCyclePartage, type CyclePartage } from '../services/partage/cyclePartage';
import { sourcesDuCycle } from './useCyclePartage';
import { enregistrerComptes, lireInvitationsStockees, modifierInvitationsStockees } from '../../foundation/roles/equipeStockee';
import { compteStocke } from '../../foundation/essais/compteStocke';
import { lancerAuPassage } from '../../foundation/essais/passageStore';
import { viderBase } from '../../foundation/essais/viderBase';
import { installerHoteWifiEssai, type ServeurWifiEssai } from '../essais/hoteWifiEssai';

// The secrets of a new account are hashed quickly here, so that an invitation reaches the store while the cycle works.
vi.mock('../../foundation/secrets/hachage', async (original) => ({
  ...(await original<typeof import('../../foundation/secrets/hachage')>()),
  hacherSecret: async (secret: string, sel: string) => `${sel}:${secret}`,
}));

const TABLE = modulesMetier[0].table;

const patron = compteEssai('koffi', 'proprietaire');
const awa = compteEssai('awa', 'operateur', { express_wifi: true, reconnect_secret: 'r-ancien' });
const sessionAwa = { token: 'jeton-awa-tecno', compte_id: 'awa', identifiant: 'awa', device_label: 'Tecno' };
// An invitation still valid for a while, as the owner made it a moment ago.
const invitationAwa = (): Invitation => ({ ...creerInvitation('awa', 'awa', 'awa', '', 'http://192.168.1.20:47820', true), code: '111111' });

let serveur: ServeurWifiEssai;
let etat: EtatEquipeRacine;
let cycle: CyclePartage;
const racine: RacineEquipe = {
  lireEtat: () => etat,
  mettreAJour: (changement) => {
    etat = { ...etat, ...(typeof changement === 'function' ? changement(etat) : changement) };
  },
  synchroniserPosteMaitre: () => cycle.synchroniserPosteMaitre(),
  horsCyclePartage: (travail) => cycle.exclusif(travail),
};

beforeEach(async () => {
  await viderBase();
  const invitation = invitationAwa();
  await enregistrerComptes([patron, awa]);
  await modifierInvitationsStockees(() => [invitation], []);
  serveur = installerHoteWifiEssai();
  serveur.actif = true;
  serveur.sessions = [sessionAwa];
  etat = {
    ...etatInitialRacine({ miseEnPageTelephone: false, themeCourant: 'clair', preferencesAffichageCourantes: { hauteurChampPx: 44, espacementLibellePx: 8 } }),
    etatServeurWifi: { ...etatServeurWifiParDefaut, actif: true, url_base: 'http://192.168.1.20:47820', sessions: [sessionAwa], demandes: [] },
    comptesLocaux: [patron, awa],
    invitationsEquipe: [invitation],
    utilisateurCourant: patron,
    numeroWhatsapp: '',
  };
  cycle = creerCyclePartage(sourcesDuCycle(racine), { current: false });
  // The server still holds the team as it was before the action, and hands it back whole.
  serveur.mutations = [{ op_uuid: 'op-p1', type: 'upsert', table: TABLE, record: { id: 'p1', op_uuid: 'op-p1' }, utilisateur: 'awa' }];
  serveur.comptes_maj = [{ ...awa }];
  serveur.invitations_maj = [{ ...invitation }];
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

interface Snapshot {
  comptes: Compte[];
  invitations: Invitation[];
}
const dernierSnapshot = () => serveur.snapshots.at(-1) as unknown as Snapshot;
const invitationsStockees = async () => (await lireInvitationsStockees()) ?? [];

/** Each action, and what must hold in the store and in a snapshot once it is done. */
const actions: [string, () => Promise<void>, (snapshot: Snapshot) => Promise<void>][] = [
  [
    'le retrait d’un collaborateur',
    () => basculerAccesCollaborateur(racine, awa),
    async (snapshot) => {
      expect(await compteStocke('awa')).toMatchObject({ actif: false, reconnect_secret: '' });
      expect(snapshot.comptes.find((c) => c.id === 'awa')).toMatchObject({ actif: false, reconnect_secret: '' });
      expect(etat.comptesLocaux.find((c) => c.id === 'awa')?.actif).toBe(false);
    },
  ],
  [
    'une nouvelle invitation',
    async () => {
      etat = { ...etat, nomCollaborateur: 'Moussa Diallo' };
      await inviterCollaborateur(racine);
    },
    async (snapshot) => {
      const code = etat.invitationCourante?.code;
      expect((await invitationsStockees()).map((i) => i.code)).toContain(code);
      expect(snapshot.invitations.map((i) => i.code)).toContain(code);
      expect(etat.invitationsEquipe.map((i) => i.code)).toContain(code);
    },
  ],
  [
    'un code renouvelé',
    () => renouvelerInvitation(racine, awa),
    async (snapshot) => {
      const code = etat.invitationCourante?.code;
      expect((await invitationsStockees()).map((i) => i.code)).toEqual([code, '111111']);
      expect(snapshot.invitations.map((i) => i.code)).toEqual([code, '111111']);
    },
  ],
  [
    'un code vérifié à la main',
    async () => {
      etat = { ...etat, codeAVerifier: '111111' };
      await verifierCodeInvitation(racine);
    },
    async (snapshot) => {
      expect(etat.messageEquipe).toMatch(/^Invitation 111111 vérifiée/);
      expect((await invitationsStockees())[0].statut).toBe('consommee');
      expect(snapshot.invitations[0].statut).toBe('consommee');
    },
  ],
  [
    'le retrait d’un appareil',
    () => revoquerAppareil(racine, sessionAwa.token, 'awa (Tecno)'),
    async (snapshot) => {
      const secret = (await compteStocke('awa'))?.reconnect_secret;
      expect(secret).toMatch(/^[0-9a-f]{64}$/);
      expect(snapshot.comptes.find((c) => c.id === 'awa')?.reconnect_secret).toBe(secret);
    },
  ],
];

/** Where the action lands: while the cycle waits for its pull, or as it starts each store step. */
const etapes: [string, (action: () => Promise<void>) => () => Promise<void> | null][] = [
  [
    'le tirage',
    (action) => {
      let lancee: Promise<void> | null = null;
      serveur.avantTirage = async () => {
        if (lancee) return;
        lancee = action();
        // The pull answers only once the action is well under way (its store steps done or queued).
        await new Promise((r) => setTimeout(r, 30));
      };
      return () => lancee;
    },
  ],
  ['l’application des écritures', (action) => lancerAuPassage({ fiches: TABLE }, 'get', () => true, action)],
  ['la fusion des comptes', (action) => lancerAuPassage('comptes', 'toArray', () => true, action)],
  ['la fusion des invitations', (action) => lancerAuPassage('meta', 'get', (cle) => cle === CLE_INVITATIONS, action)],
];

describe('une action d’équipe pendant un cycle de partage', () => {
  for (const [etape, tenir] of etapes) {
    it.each(actions)(`%s, arrivée pendant ${etape}, survit au cycle et part dans l’instantané suivant`, async (_nom, action, verifier) => {
      const lancee = tenir(action);
      await cycle.synchroniserPosteMaitre();
      expect(lancee()).not.toBeNull();
      await lancee();
      await cycle.synchroniserPosteMaitre();
      await verifier(dernierSnapshot());
    });
  }
});
