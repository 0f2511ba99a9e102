import { describe, expect, it } from 'vitest';
import type { Invitation } from './invitations';
import type { Compte } from '../secrets/compte';
import { ajouterInvitation, comptesApresTirage, invitationsApresTirage } from './fusionTirage';

const compte = (id: string, extra: Partial<Compte> = {}): Compte => ({
  id,
  identifiant: id,
  nom_affiche: id,
  nom_complet: id,
  role: 'operateur',
  sel_hex: 'sel',
  pin_hash_hex: 'pin',
  actif: true,
  cree_le: '',
  ...extra,
});

const invitation = (code: string, statut: Invitation['statut'] | 'reservee', cree_le: string) => ({ code, statut, cree_le }) as Invitation;

describe('les comptes tirés', () => {
  it('apportent les secrets du premier accès et de la reconnexion d’un collaborateur actif', () => {
    const tire = { ...compte('awa'), sel_hex: 's2', pin_hash_hex: 'p2', mot_de_passe_hash_hex: 'm2', premier_acces: false, reconnect_secret: 'r2' };
    expect(comptesApresTirage([compte('awa', { premier_acces: true, mot_de_passe_hash_hex: 'm1' })], [tire])).toEqual([
      compte('awa', { sel_hex: 's2', pin_hash_hex: 'p2', mot_de_passe_hash_hex: 'm2', premier_acces: false, reconnect_secret: 'r2' }),
    ]);
  });

  it('ne défont pas un retrait fait entre-temps par le propriétaire', () => {
    const retire = compte('awa', { actif: false, reconnect_secret: '' });
    expect(comptesApresTirage([retire], [{ ...compte('awa'), reconnect_secret: 'r2' }])).toEqual([retire]);
  });

  it.each([
    ['renouvelé par le propriétaire (appareil retiré)', 'r-neuf', 'r-ancien'],
    ['réactivé avant que le serveur ait repris le snapshot', 'r-neuf', ''],
  ])('gardent le secret de reconnexion d’un compte %s', (_cas, local, serveur) => {
    expect(comptesApresTirage([compte('awa', { reconnect_secret: local })], [{ ...compte('awa'), reconnect_secret: serveur }])[0].reconnect_secret).toBe(local);
  });

  it('laissent de côté le compte du propriétaire et les ids inconnus', () => {
    const patron = compte('patron', { role: 'proprietaire' });
    expect(comptesApresTirage([patron], [{ ...patron, pin_hash_hex: '' }, { ...compte('inconnu') }])).toEqual([]);
  });
});

describe('les invitations tirées', () => {
  it('gardent une invitation créée par le propriétaire depuis le dernier tirage et avancent les statuts', () => {
    const locales = [invitation('222222', 'active', '2026-12-14T10:05:00Z'), invitation('111111', 'consommee', '2026-12-14T10:00:00Z')];
    const tirees = [{ ...invitation('111111', 'reservee', '2026-12-14T10:00:00Z') }, { ...invitation('000000', 'annulee', '2026-12-14T09:00:00Z') }];
    expect(invitationsApresTirage(locales, tirees).map((i) => [i.code, i.statut])).toEqual([
      ['222222', 'active'],
      ['111111', 'consommee'],
      ['000000', 'annulee'],
    ]);
    expect(invitationsApresTirage([invitation('333333', 'active', 'a')], [{ ...invitation('333333', 'reservee', 'a') }])[0].statut).toBe('reservee');
  });

  it('la trente et unième pousse la plus ancienne hors de la liste', () => {
    const liste = Array.from({ length: 30 }, (_, n) => invitation(String(n).padStart(6, '0'), 'active', `2026-12-14T10:${String(59 - n).padStart(2, '0')}:00Z`));
    const nouvelle = invitation('999999', 'active', '2026-12-14T11:00:00Z');
    const apres = ajouterInvitation(liste, nouvelle);
    expect(apres).toHaveLength(30);
    expect(apres[0]).toBe(nouvelle);
    expect(apres.map((i) => i.code)).not.toContain('000029');
  });
});
