import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { delaiSessionWifiMs, dureeInvitationMs, permissionsDuRole } from './droits';
import { creerInvitation, genererCodeInvitation, messageInvitationWhatsapp, validerInvitation, type Invitation } from './invitations';

// The WhatsApp text shows the expiry in the device's local time: fix the zone (UTC+1, no summer time).
process.env.TZ = 'Africa/Brazzaville';

const T0 = Date.UTC(2026, 11, 14, 13, 5, 30, 250);

/** Makes the random source give these 32-bit values, one per draw. */
function tirages(...valeurs: number[]) {
  return vi.spyOn(globalThis.crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(tableau: T): T => {
    const cible = tableau as unknown as Uint8Array;
    new DataView(cible.buffer, cible.byteOffset, cible.byteLength).setUint32(0, valeurs.shift() ?? 0);
    return tableau;
  });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('permissionsDuRole', () => {
  const aucun = [false, false, false, false, false];
  test.each([
    ['proprietaire', [true, true, true, true, true]],
    ['gestionnaire', [true, true, false, false, true]],
    ['operateur', [true, false, false, false, false]],
    ['lecteur', aucun],
    ['Proprietaire', aucun],
    ['', aucun],
    [undefined, aucun],
    [null, aucun],
    ['constructor', aucun],
  ])('%j has the rights %j', (role, attendus) => {
    const droits = permissionsDuRole(role);
    expect(Object.keys(droits)).toEqual(['peutEcrire', 'peutSupprimer', 'peutGererEquipe', 'peutGererParametres', 'peutVoirAudit']);
    expect(Object.values(droits)).toEqual(attendus);
  });

  it('hands out a new object each time', () => {
    permissionsDuRole('proprietaire').peutEcrire = false;
    expect(permissionsDuRole('proprietaire').peutEcrire).toBe(true);
  });

  it('keeps invitations 15 minutes and idle LAN sessions 5 minutes', () => {
    expect(dureeInvitationMs).toBe(900_000);
    expect(delaiSessionWifiMs).toBe(300_000);
  });
});

describe('genererCodeInvitation', () => {
  test.each([
    [5, '000005'],
    [0, '000000'],
    [999_999, '999999'],
    [1_000_000, '000000'],
    [4_294_967_295, '967295'],
  ])('the random value %i gives %s', (valeur, code) => {
    tirages(valeur);
    expect(genererCodeInvitation()).toBe(code);
  });
});

describe('creerInvitation', () => {
  it('builds the record with its keys in order', () => {
    tirages(4217);
    const invitation = creerInvitation('c-1', 'awa', 'Awa Mabiala', '+242 06 111 22 33', 'http://127.0.0.1:47820');
    expect(Object.keys(invitation)).toEqual([
      'code', 'collaborateur_id', 'identifiant', 'nom_complet', 'telephone_whatsapp', 'lien_local',
      'cree_le', 'expire_le', 'expire_le_ms', 'express', 'statut',
    ]);
    expect(invitation).toEqual({
      code: '004217',
      collaborateur_id: 'c-1',
      identifiant: 'awa',
      nom_complet: 'Awa Mabiala',
      telephone_whatsapp: '+242 06 111 22 33',
      lien_local: 'http://127.0.0.1:47820/rejoindre-equipe?invite=004217',
      cree_le: '2026-12-14T13:05:30.250Z',
      expire_le: '2026-12-14T13:20:30.250Z',
      expire_le_ms: T0 + 900_000,
      express: false,
      statut: 'active',
    });
    expect(Date.parse(invitation.expire_le) - Date.parse(invitation.cree_le)).toBe(900_000);
    expect(Date.parse(invitation.expire_le)).toBe(invitation.expire_le_ms);
  });

  test.each([
    ['http://127.0.0.1:47820///', false, 'http://127.0.0.1:47820/rejoindre-equipe?invite=000042'],
    ['http://127.0.0.1:47820/', true, 'http://127.0.0.1:47820/rejoindre-equipe?invite=000042&express=1'],
    ['', false, '/rejoindre-equipe?invite=000042'],
  ])('from the base %j (express %s) links to %s', (base, express, lien) => {
    tirages(42);
    const invitation = creerInvitation('c', 'i', 'n', '', base, express);
    expect(invitation.lien_local).toBe(lien);
    expect(invitation.express).toBe(express);
  });
});

describe('validerInvitation', () => {
  const invitation: Invitation = {
    code: '004217',
    collaborateur_id: 'c-1',
    identifiant: 'awa',
    nom_complet: 'Awa Mabiala',
    telephone_whatsapp: '',
    lien_local: '',
    cree_le: '2026-12-14T13:05:30.250Z',
    expire_le: '2026-12-14T13:20:30.250Z',
    expire_le_ms: 0,
    express: false,
    statut: 'active',
  };
  const expiration = Date.parse(invitation.expire_le);
  const EXPIREE = 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.';

  test.each([
    ['accepted at the very instant of expiry', {}, '004217', expiration, null],
    ['refused one millisecond later', {}, '004217', expiration + 1, EXPIREE],
    ['accepted with spaces around the typed code', {}, ' 004217\t', T0, null],
    ['refused when one digit differs', {}, '004218', T0, "Code d'invitation incorrect."],
    ['refused as cancelled before expiry is tested', { statut: 'annulee' }, '004217', expiration + 1, 'Cette invitation a été annulée.'],
    ['refused as used even with a wrong code', { statut: 'consommee' }, '999999', T0, 'Cette invitation a déjà été utilisée.'],
    ['accepted when marked expired by the server but still in time', { statut: 'expiree' }, '004217', T0, null],
    ['never expired when its expiry cannot be read', { expire_le: 'bientôt' }, '004217', expiration + 10 ** 9, null],
    ['compares the stored code as it is', { code: ' 004217' }, '004217', T0, "Code d'invitation incorrect."],
  ] as const)('%s', (_cas, changement, code, maintenant, raison) => {
    const resultat = validerInvitation({ ...invitation, ...changement }, code, maintenant);
    expect(resultat).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });

  it('tests against the clock by default', () => {
    expect(validerInvitation(invitation, '004217')).toEqual({ valide: true });
    vi.setSystemTime(expiration + 1);
    expect(validerInvitation(invitation, '004217')).toEqual({ valide: false, raison: EXPIREE });
  });
});

describe('messageInvitationWhatsapp', () => {
  const invitation = { nom_complet: 'Awa Mabiala', code: '004217', expire_le: '2026-12-14T13:20:30.250Z' };

  it('writes the nine lines byte for byte', () => {
    const texte = messageInvitationWhatsapp('TALMOR Terres Vives Pro', invitation, 'Ferme-Nord', 'Jean Okemba');
    expect(texte).toBe(
      "*TALMOR | Rejoindre l'équipe en 3 gestes*\n" +
        '\n' +
        'Bonjour *Awa Mabiala*,\n' +
        '\n' +
        'Votre accès collaborateur à *TALMOR Terres Vives Pro* est prêt.\n' +
        '\n' +
        '*1.* Connectez votre appareil à *Ferme-Nord*.\n' +
        "*2.* Ouvrez *TALMOR Terres Vives Pro*, touchez *Rejoindre mon équipe* et tapez le code à 6 chiffres : *004217* (valable 15 minutes jusqu'à 14:20).\n" +
        '*3.* Jean Okemba appuie sur *Accepter* sur son écran : vos données sont immédiatement synchronisées.',
    );
  });

  it('names the shared connection when no network name is given', () => {
    const lignes = messageInvitationWhatsapp('App', invitation, '', 'Le patron').split('\n');
    expect(lignes).toHaveLength(9);
    expect(lignes[6]).toBe('*1.* Connectez votre appareil à *le même Wi-Fi ou le partage de connexion du patron*.');
  });

  it('writes hours and minutes on two digits', () => {
    const texte = messageInvitationWhatsapp('App', { ...invitation, expire_le: '2026-12-14T08:03:00.000Z' }, 'W', 'P');
    expect(texte).toContain("jusqu'à 09:03).");
  });
});
