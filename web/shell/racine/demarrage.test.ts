// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../../foundation/secrets/compte';
import {
  detecterModeDemarrage,
  lireJetonWifi,
  lireReconnexion,
  lireSnapshotWifi,
  memoriserJetonWifi,
  posteProprietaireCertain,
  reconnecter,
} from '../../foundation/lan';
import * as ouvertureBase from '../../foundation/store/ouverture';
import { estHoteNatif } from '../../foundation/hote/hote';
import { lireEtatServeurWifi } from '../../foundation/lan-controle/serveurWifi';
import {
  anticiperOuvertureBase,
  CLE_SESSION_UID,
  demarrerApplication,
  RAISON_VERROUILLAGE_DEMARRAGE,
} from './demarrage';
import type { LecturesBaseLocale } from '../services/demarrage/lecturesBase';

vi.mock('../../foundation/lan', async (original) => ({
  ...(await original<typeof import('../../foundation/lan')>()),
  detecterModeDemarrage: vi.fn(),
  lireJetonWifi: vi.fn(),
  lireReconnexion: vi.fn(),
  lireSnapshotWifi: vi.fn(),
  memoriserJetonWifi: vi.fn(),
  posteProprietaireCertain: vi.fn(),
  reconnecter: vi.fn(),
}));
vi.mock('../../foundation/hote/hote', async (original) => ({
  ...(await original<typeof import('../../foundation/hote/hote')>()),
  estHoteNatif: vi.fn(() => false),
}));
vi.mock('../../foundation/lan-controle/serveurWifi', async (original) => ({
  ...(await original<typeof import('../../foundation/lan-controle/serveurWifi')>()),
  lireEtatServeurWifi: vi.fn(),
}));

export const compte = (id: string, actif = true): Compte => ({
  id,
  identifiant: id,
  nom_affiche: id,
  nom_complet: `Compte ${id}`,
  role: 'proprietaire',
  sel_hex: '0'.repeat(32),
  pin_hash_hex: '0'.repeat(64),
  actif,
  cree_le: '2026-01-01T00:00:00.000Z',
});

function base(contenu: { comptes?: Compte[]; structure?: unknown; invitations?: unknown; conflits?: unknown } = {}): LecturesBaseLocale {
  const metas: Record<string, unknown> = { invitations_equipe: contenu.invitations, conflits_en_attente: contenu.conflits };
  return {
    comptes: async () => contenu.comptes ?? [],
    parametre: async (cle) => (cle === 'structure' ? contenu.structure : undefined),
    meta: async (cle) => metas[cle],
    compter: async () => ({ module1: 2 }),
    journalRecent: async () => [],
  };
}

beforeEach(() => {
  vi.mocked(detecterModeDemarrage).mockResolvedValue({ estSecondaire: false });
  vi.mocked(lireJetonWifi).mockReturnValue('');
  vi.mocked(lireReconnexion).mockReturnValue(null);
});

afterEach(() => {
  vi.clearAllMocks();
  sessionStorage.clear();
});

describe('poste patron', () => {
  it('sans compte : aucun utilisateur (l’assistant s’affichera), le nom par défaut et +242', async () => {
    const etat = await demarrerApplication(base());
    expect(etat).toMatchObject({ applicationChargee: true, comptesLocaux: [], comptesParModule: { module1: 2 }, echecDemarrage: null });
    expect(etat.utilisateurCourant).toBeUndefined();
    expect(etat.structureCourante).toBeUndefined();
    expect(etat.numeroWhatsapp).toBeUndefined();
    expect(lireEtatServeurWifi).not.toHaveBeenCalled();
  });

  it('deux comptes sans session : verrouillé sur le premier avec la raison', async () => {
    const etat = await demarrerApplication(base({ comptes: [compte('a'), compte('b')] }));
    expect(etat).toMatchObject({
      verrouille: true,
      raisonVerrouillage: RAISON_VERROUILLAGE_DEMARRAGE,
      utilisateurCourant: { id: 'a' },
    });
    expect(etat.comptesLocaux).toHaveLength(2);
  });

  it.each([
    ['un compte actif', 'b', false, 'b'],
    ['un compte désactivé', 'c', true, 'a'],
    ['aucun compte', 'zz', true, 'a'],
  ])('une session qui nomme %s : verrouillé %s', async (_cas, uid, verrouille, utilisateur) => {
    sessionStorage.setItem(CLE_SESSION_UID, uid);
    const etat = await demarrerApplication(base({ comptes: [compte('a'), compte('b'), compte('c', false)] }));
    expect(etat.verrouille).toBe(verrouille);
    expect(etat.utilisateurCourant?.id).toBe(utilisateur);
  });

  it('l’identité enregistrée complète les défauts et donne l’indicatif de son pays ; les invitations sont reprises', async () => {
    const invitations = [{ code: '123456' }];
    const etat = await demarrerApplication(base({ structure: { nomOrganisme: 'Ferme Kaya', paysCode: 'CM' }, invitations }));
    expect(etat.structureCourante).toMatchObject({ nomOrganisme: 'Ferme Kaya', paysCode: 'CM', devise: 'FCFA', villeSignature: 'Brazzaville' });
    expect(etat.numeroWhatsapp).toBe('+237 ');
    expect(etat.invitationsEquipe).toEqual(invitations);
  });

  it('une identité enregistrée mal formée : ses champs illisibles prennent leur défaut et les paramètres les nomment', async () => {
    const etat = await demarrerApplication(base({ structure: { nomOrganisme: 'Ferme Kaya', niveaux: 'Direction', apposerCachet: 'oui' } }));
    expect(etat.structureCourante).toMatchObject({ nomOrganisme: 'Ferme Kaya', niveaux: [], apposerCachet: false });
    expect(etat.messageParametres).toBe(
      "Identité : valeur illisible remplacée par la valeur par défaut pour « Niveaux de l'organisation », « Apposer mon cachet ». " +
        "Vérifiez puis enregistrez l'identité.",
    );
    expect((await demarrerApplication(base({ structure: { nomOrganisme: 'Ferme Kaya' } }))).messageParametres).toBeUndefined();
  });

  it('les conflits laissés en attente reviennent avec la fenêtre ouverte, même derrière le verrou ; une entrée illisible est laissée', async () => {
    const conflit = { table: 'parcelles_terres_vives', id: 'p1', local: { id: 'p1', nom: 'ici' }, distant: { id: 'p1', nom: 'là' }, source: 'wifi' };
    const etat = await demarrerApplication(base({ comptes: [compte('a')], conflits: [conflit, { table: 'x' }] }));
    expect(etat).toMatchObject({ verrouille: true, conflitsSync: [conflit], conflitsReportes: false });
    expect((await demarrerApplication(base())).conflitsSync).toEqual([]);
  });

  it('dans le programme, l’état du serveur Wi-Fi est lu', async () => {
    vi.mocked(estHoteNatif).mockReturnValue(true);
    const serveur = { actif: false, ip: '127.0.0.1', port: 47820, url_base: '', sessions: [], revision: 0 };
    vi.mocked(lireEtatServeurWifi).mockResolvedValue(serveur);
    expect((await demarrerApplication(base())).etatServeurWifi).toEqual(serveur);
    vi.mocked(estHoteNatif).mockReturnValue(false);
  });

  it('une base qui refuse de s’ouvrir laisse la page non chargée et dit pourquoi', async () => {
    const refus = base();
    refus.comptes = () => Promise.reject(new DOMException('Quota dépassé', 'QuotaExceededError'));
    expect(await demarrerApplication(refus)).toEqual({ applicationChargee: false, echecDemarrage: { detail: 'Quota dépassé' } });
  });

  it('les lectures de la base partent ensemble : aucune n’attend la réponse d’une autre', async () => {
    // Each read answers only once all four are asked: read one after the other, they never would.
    const demandees = new Set<string>();
    let toutesDemandees: () => void = () => undefined;
    const ensemble = new Promise<void>((ok) => (toutesDemandees = ok));
    const lire = <T,>(nom: string, valeur: T) => async () => {
      demandees.add(nom);
      if (demandees.size === 4) toutesDemandees();
      await ensemble;
      return valeur;
    };
    const lente: LecturesBaseLocale = {
      ...base(),
      comptes: lire('comptes', [compte('a')]),
      parametre: lire('parametre', { nomOrganisme: 'Ferme Kaya', paysCode: 'CM' }),
      meta: lire('meta', undefined),
      compter: lire('compter', { module1: 2 }),
    };
    const etat = await demarrerApplication(lente, 200);
    expect(etat).toMatchObject({ applicationChargee: true, utilisateurCourant: { id: 'a' }, comptesParModule: { module1: 2 } });
    expect(etat.structureCourante?.nomOrganisme).toBe('Ferme Kaya');
  });

  it('une base qui ne répond pas est signalée après le délai', async () => {
    const muette = base();
    muette.comptes = () => new Promise(() => undefined);
    const etat = await demarrerApplication(muette, 20);
    expect(etat.applicationChargee).toBe(false);
    expect(etat.echecDemarrage?.detail).toBe('le stockage local ne répond pas');
  });
});

describe('appareil collaborateur', () => {
  const mode = { estSecondaire: true, inviteParam: '', structure_nom: 'Ferme Kaya' };
  beforeEach(() => vi.mocked(detecterModeDemarrage).mockResolvedValue(mode));

  it('une session valide : le compte, l’identité et les tables reçues, comptées hors formation', async () => {
    vi.mocked(lireJetonWifi).mockReturnValue('jeton-1');
    vi.mocked(lireSnapshotWifi).mockResolvedValue({
      ok: true,
      compte: { id: 'c-awa', identifiant: 'awa', role: 'operateur' } as Compte,
      structure: { nomOrganisme: 'Ferme Kaya' },
      tables: { parcelles_terres_vives: [{ id: '1' }, { id: '2', est_formation: true }] },
    });
    const etat = await demarrerApplication(base());
    expect(etat).toMatchObject({
      applicationChargee: true,
      modeCollaborateur: true,
      modeDemarrage: mode,
      jetonSession: 'jeton-1',
      enLigne: true,
      utilisateurCourant: { identifiant: 'awa' },
      structureCourante: { nomOrganisme: 'Ferme Kaya', devise: 'FCFA' },
      comptesParModule: { module1: 1, module2: 0 },
    });
  });

  it('une session valide reprend les conflits que ce compte a laissés sur l’appareil, pas ceux d’un autre, et dit une fois les refus gardés pour lui', async () => {
    const conflit = (nom: string) => ({ table: 'parcelles_terres_vives', id: 'p1', local: { id: 'p1', nom }, distant: { id: 'p1', nom: 'patron' }, source: 'wifi' });
    const refus = (raison: string) => ({ nombre: 1, raison });
    localStorage.setItem('talmor-wifi-conflits-c-awa', JSON.stringify([conflit('Awa')]));
    localStorage.setItem('talmor-wifi-conflits-c-moussa', JSON.stringify([conflit('Moussa')]));
    localStorage.setItem('talmor-wifi-refus-c-awa', JSON.stringify(refus('Enregistrement manquant.')));
    localStorage.setItem('talmor-wifi-refus-c-moussa', JSON.stringify(refus('Rôle Lecteur : accès strictement en lecture seule.')));
    vi.mocked(lireJetonWifi).mockReturnValue('jeton-1');
    vi.mocked(lireSnapshotWifi).mockResolvedValue({ ok: true, compte: { id: 'c-awa', identifiant: 'awa' } as Compte });
    try {
      expect(await demarrerApplication(base())).toMatchObject({ conflitsSync: [conflit('Awa')], refusFileHorsLigne: refus('Enregistrement manquant.') });
      expect((await demarrerApplication(base())).refusFileHorsLigne).toBeNull();
      expect(localStorage.getItem('talmor-wifi-refus-c-moussa')).not.toBeNull();
    } finally {
      localStorage.clear();
    }
  });

  it('un jeton renouvelé pendant la lecture remplace celui utilisé', async () => {
    vi.mocked(lireJetonWifi).mockReturnValueOnce('ancien').mockReturnValue('nouveau');
    vi.mocked(lireSnapshotWifi).mockResolvedValue({ ok: true, compte: { identifiant: 'awa' } as Compte });
    expect((await demarrerApplication(base())).jetonSession).toBe('nouveau');
  });

  it('sans jeton, l’enregistrement de reconnexion en obtient un', async () => {
    vi.mocked(lireReconnexion).mockReturnValue({ identifiant: 'awa', reconnect_secret: 'a'.repeat(64), master_url: '' });
    vi.mocked(reconnecter).mockResolvedValue({ ok: true, token: 'jeton-r' });
    vi.mocked(lireSnapshotWifi).mockResolvedValue({ ok: true, compte: { identifiant: 'awa' } as Compte });
    const etat = await demarrerApplication(base());
    expect(lireSnapshotWifi).toHaveBeenCalledWith('jeton-r');
    expect(etat.utilisateurCourant).toMatchObject({ identifiant: 'awa' });
  });

  it('une reconnexion révoquée : pas de session, le texte du serveur pour l’écran Rejoindre', async () => {
    vi.mocked(lireReconnexion).mockReturnValue({ identifiant: 'awa', reconnect_secret: 'a'.repeat(64), master_url: '' });
    vi.mocked(reconnecter).mockResolvedValue({ ok: false, revoque: true, erreur: 'Accès retiré.' });
    const etat = await demarrerApplication(base());
    expect(etat).toMatchObject({ applicationChargee: true, modeCollaborateur: true, messageSession: 'Accès retiré.' });
    expect(etat.utilisateurCourant).toBeUndefined();
    expect(lireSnapshotWifi).not.toHaveBeenCalled();
  });

  it('un jeton révoqué sans reconnexion est oublié, avec le texte de révocation', async () => {
    vi.mocked(lireJetonWifi).mockReturnValue('jeton-1');
    vi.mocked(lireSnapshotWifi).mockResolvedValue({ ok: false, revoque: true, erreur: 'Votre session a été révoquée par le patron.' });
    const etat = await demarrerApplication(base());
    expect(memoriserJetonWifi).toHaveBeenCalledWith(null);
    expect(etat.messageSession).toBe('Votre session a été révoquée par le patron.');
    expect(etat.utilisateurCourant).toBeUndefined();
  });
});

describe('le programme en mode collaborateur', () => {
  const assign = vi.fn();

  beforeEach(() => {
    vi.mocked(estHoteNatif).mockReturnValue(true);
    vi.mocked(lireEtatServeurWifi).mockResolvedValue({ actif: false, ip: '127.0.0.1', port: 47820, url_base: '', sessions: [], revision: 0 });
    // The page's address as jsdom keeps it, with a navigation that only records where it would go.
    const vraie = window.location;
    vi.stubGlobal('location', { get href() { return vraie.href; }, get search() { return vraie.search; }, assign });
  });
  afterEach(() => {
    vi.mocked(estHoteNatif).mockReturnValue(false);
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
    assign.mockReset();
    localStorage.clear();
    history.replaceState(null, '', '/');
  });

  const collaborateur = (adresse: string) => {
    localStorage.setItem('talmor-wifi-mode-secondaire', '1');
    if (adresse) localStorage.setItem('talmor-wifi-master-url', adresse);
  };

  it('avec l’adresse du poste patron retenue, la fenêtre ouvre sa page et reste en chargement', async () => {
    collaborateur('http://192.168.1.10:47820');
    vi.mocked(detecterModeDemarrage).mockClear();
    expect(await demarrerApplication(base())).toEqual({});
    expect(assign).toHaveBeenCalledWith('http://192.168.1.10:47820/rejoindre-equipe');
    expect(detecterModeDemarrage).not.toHaveBeenCalled();
  });

  it('le retour depuis la page du patron quitte le mode collaborateur et démarre en poste patron', async () => {
    collaborateur('http://192.168.1.10:47820');
    history.replaceState(null, '', '/index.html?quitter-mode-collaborateur=1');
    const etat = await demarrerApplication(base({ comptes: [compte('a')] }));
    expect(etat).toMatchObject({ applicationChargee: true, verrouille: true, utilisateurCourant: { id: 'a' } });
    expect(etat.modeCollaborateur).toBeUndefined();
    expect([localStorage.getItem('talmor-wifi-mode-secondaire'), localStorage.getItem('talmor-wifi-master-url'), location.search]).toEqual([null, null, '']);
    expect(assign).not.toHaveBeenCalled();
  });

  it('une page du patron injoignable ramène à l’écran d’adhésion avec la raison, l’adresse oubliée', async () => {
    collaborateur('http://192.168.1.10:47820');
    history.replaceState(null, '', '/index.html?poste-patron-injoignable=1');
    expect(await demarrerApplication(base())).toMatchObject({
      applicationChargee: true,
      modeCollaborateur: true,
      messageSession: expect.stringMatching(/^Poste patron injoignable/),
    });
    expect([localStorage.getItem('talmor-wifi-master-url'), location.search]).toEqual([null, '']);
    expect(assign).not.toHaveBeenCalled();
  });
});

describe('ouverture anticipée de la base', () => {
  it.each([
    ['le poste du patron sans aucun doute', true, 1],
    ['un appareil peut-être collaborateur', false, 0],
  ])('%s : la base s’ouvre %i fois avant le premier rendu', (_cas, certain, ouvertures) => {
    vi.mocked(posteProprietaireCertain).mockReturnValue(certain);
    const ouverture = vi.spyOn(ouvertureBase, 'ouvrirBaseLocale').mockRejectedValue(new Error('refusée'));
    try {
      // A refused opening is left to the start-up's reads: nothing escapes here.
      expect(() => anticiperOuvertureBase()).not.toThrow();
      expect(ouverture).toHaveBeenCalledTimes(ouvertures);
    } finally {
      ouverture.mockRestore();
    }
  });
});
