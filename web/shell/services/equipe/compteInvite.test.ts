import { describe, expect, it } from 'vitest';
import type { SaisieInvitation } from '../../../foundation/roles/invitations';
import { hacherSecret } from '../../../foundation/secrets/hachage';
import {
  analyserSaisieInvitation,
  baseInvitation,
  construireCompteInvite,
  deriverIdentifiant,
  MESSAGE_ACCES_INCOMPLET,
  MESSAGE_IDENTIFIANT_PRIS,
  MESSAGE_NOM_REQUIS,
} from './compteInvite';

const equipe = (...identifiants: string[]) => identifiants.map((identifiant) => ({ identifiant }));

const saisie = (valeurs: Partial<SaisieInvitation> = {}): SaisieInvitation => ({
  nomCollaborateur: 'Awa Diallo',
  roleInvite: 'operateur',
  identifiantInitial: '',
  pinInitial: '',
  motDePasseInitial: '',
  numeroWhatsapp: '+242 06 000 00 00 ',
  ...valeurs,
});

describe('deriverIdentifiant', () => {
  it.each([
    ["Chef d'équipe Récoltes", [], 'chef_d_equipe_recolt'],
    ["Chef d'équipe Récoltes", ['chef_d_equipe_recolt'], 'chef_d_equipe_recolt_2'],
    ["Chef d'équipe Récoltes", ['CHEF_D_EQUIPE_RECOLT', 'chef_d_equipe_recolt_2'], 'chef_d_equipe_recolt_3'],
    ['  ¡¿ -- !! ', [], 'equipier'],
    ['Ørjan Œuvre', [], 'rjan_uvre'],
    ['Jean-Éric N’Guessan', [], 'jean_eric_n_guessan'],
  ])('« %s » parmi %j donne %s', (nom, pris, attendu) => {
    expect(deriverIdentifiant(nom, equipe(...pris))).toBe(attendu);
  });
});

describe('analyserSaisieInvitation', () => {
  it.each([
    ['un nom vide', saisie({ nomCollaborateur: '   ' }), MESSAGE_NOM_REQUIS],
    ['le PIN seul', saisie({ pinInitial: '123456' }), MESSAGE_ACCES_INCOMPLET],
    ['un mot de passe court', saisie({ identifiantInitial: 'awa', pinInitial: '123456', motDePasseInitial: '12345' }), MESSAGE_ACCES_INCOMPLET],
    ['un PIN de 5 chiffres', saisie({ identifiantInitial: 'awa', pinInitial: '12345', motDePasseInitial: 'secret1' }), MESSAGE_ACCES_INCOMPLET],
    ['un identifiant déjà pris en majuscules', saisie({ identifiantInitial: 'KOFFI', pinInitial: '123456', motDePasseInitial: 'secret1' }), MESSAGE_IDENTIFIANT_PRIS],
  ])('refuse %s', (_cas, valeurs, message) => {
    expect(analyserSaisieInvitation(valeurs, equipe('koffi'))).toEqual({ ok: false, message });
  });

  it('accède en mode rapide quand les trois champs sont vides, en mode personnalisé sinon (identifiant en minuscules)', () => {
    expect(analyserSaisieInvitation(saisie(), equipe('koffi'))).toEqual({ ok: true, personnalise: false, identifiant: 'awa_diallo' });
    expect(analyserSaisieInvitation(saisie({ identifiantInitial: ' AwaD ', pinInitial: '123456', motDePasseInitial: 'secret1' }), [])).toEqual({
      ok: true,
      personnalise: true,
      identifiant: 'awad',
    });
  });
});

describe('construireCompteInvite', () => {
  it('un accès rapide : secret de reconnexion, PIN aléatoire jamais montré, pas de mot de passe', async () => {
    const compte = await construireCompteInvite(saisie(), 'awa_diallo', false);
    expect(compte).toMatchObject({ identifiant: 'awa_diallo', nom_affiche: 'awa_diallo', nom_complet: 'Awa Diallo', role: 'operateur', actif: true, premier_acces: false, express_wifi: true, telephone_whatsapp: '+242 06 000 00 00' });
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(compte.pin_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(compte.reconnect_secret).toMatch(/^[0-9a-f]{64}$/);
    expect(compte).not.toHaveProperty('mot_de_passe_hash_hex');
  });

  it('un accès personnalisé : PIN et mot de passe hachés avec le sel, premier accès à personnaliser', async () => {
    const compte = await construireCompteInvite(saisie({ pinInitial: '123456', motDePasseInitial: 'secret1' }), 'awa', true);
    expect(compte).toMatchObject({ premier_acces: true, express_wifi: false });
    expect(compte.pin_hash_hex).toBe(await hacherSecret('123456', compte.sel_hex));
    expect(compte.mot_de_passe_hash_hex).toBe(await hacherSecret('secret1', compte.sel_hex));
    expect(compte).not.toHaveProperty('reconnect_secret');
  });
});

it('baseInvitation : le serveur quand il tourne, sinon l’adresse de la page', () => {
  expect(baseInvitation({ actif: true, url_base: 'http://192.168.1.20:47820' }, 'http://page')).toBe('http://192.168.1.20:47820');
  expect(baseInvitation({ actif: false, url_base: 'http://192.168.1.20:47820' }, 'http://page')).toBe('http://page');
});
