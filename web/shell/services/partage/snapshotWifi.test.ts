import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { modulesMetier } from '../../../foundation/modules/catalogue';
import type { Invitation } from '../../../foundation/roles/invitations';
import type { Compte } from '../../../foundation/secrets/compte';
import { enregistrerResultatFormation } from '../../../foundation/formation/resultatsFormation';
import { ecrireParametre } from '../../../foundation/store/parametres';
import { CLE_STRUCTURE, completerStructure } from '../../../foundation/store/types';
import { construireSnapshotWifi, creerSnapshotSuivi, texteSnapshot } from './snapshotWifi';
import { placerFiches } from '../../../foundation/store/fichesBrutes';
import { viderBase } from '../../../foundation/essais/viderBase';
import { enregistrerComptes, modifierInvitationsStockees } from '../../../foundation/roles/equipeStockee';
import { compteStocke } from '../../../foundation/essais/compteStocke';
import { ecrireListeTombstones } from '../../../foundation/store/tombstones';
import { enregistrerFiche, supprimerFiches } from '../../../foundation/store/fiches';
import { configApplication } from '../../../foundation/configuration/configApplication';
import { ficheEssai } from '../../../foundation/essais/ficheEssai';

const [parcelles, travaux] = modulesMetier;

const compte = (id: string, role: Compte['role'], extra: Partial<Compte> = {}): Compte => ({
  id,
  identifiant: id,
  nom_affiche: id,
  nom_complet: id,
  role,
  sel_hex: 'a'.repeat(32),
  pin_hash_hex: 'b'.repeat(64),
  actif: true,
  cree_le: 'c',
  ...extra,
});

const invitation = (code: string, extra: Partial<Invitation> = {}): Invitation => ({
  code,
  collaborateur_id: 'awa',
  identifiant: 'awa',
  nom_complet: 'Awa',
  telephone_whatsapp: '',
  lien_local: `http://x/rejoindre-equipe?invite=${code}`,
  cree_le: '2026-12-14T10:00:00.000Z',
  expire_le: '2026-12-14T10:15:00.000Z',
  expire_le_ms: 1,
  express: true,
  statut: 'active',
  ...extra,
});

const etatRacine = { structureCourante: completerStructure({ nomOrganisme: 'En mémoire' }), invitationsEquipe: [invitation('999999')] };

beforeEach(async () => {
  await viderBase();
});

describe('l’instantané partagé', () => {
  it('porte les clés dans l’ordre, les fiches hors formation (exemples compris) de chaque table dans l’ordre du catalogue', async () => {
    await placerFiches(parcelles.table, [
      ficheEssai('reelle'),
      ficheEssai('exemple', { est_exemple: true }),
      ficheEssai('formation', { est_formation: true }),
    ]);
    await placerFiches(travaux.table, [ficheEssai('t1')]);
    await ecrireListeTombstones([{ table: parcelles.table, id: 'z', deleted_at: 'd', deleted_by: 'awa' }]);
    const snapshot = JSON.parse(await construireSnapshotWifi(etatRacine));
    expect(Object.keys(snapshot)).toEqual(['app_nom', 'app_version', 'identifiant_paquet', 'structure', 'comptes', 'invitations', 'tables', 'tombstones', 'operations_lan_appliquees']);
    expect(snapshot).toMatchObject({ app_nom: 'TALMOR Terres Vives Pro', app_version: '2.2.0', identifiant_paquet: 'com.talmor.terres_vives' });
    expect(Object.keys(snapshot.tables)).toEqual(modulesMetier.map((m) => m.table));
    expect(snapshot.tables[parcelles.table].map((f: { id: string }) => f.id).sort()).toEqual(['exemple', 'reelle']);
    expect(snapshot.tables[parcelles.table][0]).toEqual(ficheEssai('exemple', { est_exemple: true }));
    expect(snapshot.tables[travaux.table]).toHaveLength(1);
    expect(snapshot.tombstones).toEqual([{ table: parcelles.table, id: 'z', deleted_at: 'd', deleted_by: 'awa' }]);
  });

  it('ni les fiches ni les résultats de formation ne quittent l’ordinateur du propriétaire', async () => {
    await placerFiches(parcelles.table, [ficheEssai('fiche-formation', { est_formation: true })]);
    await enregistrerResultatFormation({ id: 'resultat-quiz', apprenant_id: 'awa', module_id: 'module1', etat: 'reussi' });
    const texte = await construireSnapshotWifi(etatRacine);
    expect(texte).not.toContain('fiche-formation');
    expect(texte).not.toContain('resultat-quiz');
    expect(JSON.parse(texte).tables[parcelles.table]).toEqual([]);
  });

  it('donne au serveur les secrets des collaborateurs, qu’il vérifie, mais aucun de ceux du propriétaire', async () => {
    const collaborateur = compte('awa', 'operateur', { mot_de_passe_hash_hex: 'm'.repeat(64), reconnect_secret: 'r'.repeat(64), premier_acces: true });
    await enregistrerComptes([compte('patron', 'proprietaire', { mot_de_passe_hash_hex: 'm'.repeat(64), reconnect_secret: 's'.repeat(64) }), collaborateur]);
    const texte = await construireSnapshotWifi(etatRacine);
    const comptes: Compte[] = JSON.parse(texte).comptes;
    expect(comptes.find((c) => c.id === 'awa')).toEqual(collaborateur);
    expect(comptes.find((c) => c.id === 'patron')).toEqual({ ...compte('patron', 'proprietaire'), sel_hex: '', pin_hash_hex: '' });
    expect(texte).not.toContain('s'.repeat(64));
    // The owner's store keeps them.
    expect((await compteStocke('patron'))?.pin_hash_hex).toBe('b'.repeat(64));
  });

  it('prend l’identité et les invitations du magasin, et complète l’échéance en millisecondes', async () => {
    await ecrireParametre(CLE_STRUCTURE, { nomOrganisme: 'Coopérative' });
    const { expire_le_ms: _, ...sansMs } = invitation('123456');
    await modifierInvitationsStockees(() => [sansMs as Invitation], []);
    const snapshot = JSON.parse(await construireSnapshotWifi(etatRacine));
    expect(snapshot.structure).toEqual(completerStructure({ nomOrganisme: 'Coopérative' }));
    expect(snapshot.invitations).toEqual([{ ...sansMs, expire_le_ms: Date.parse('2026-12-14T10:15:00.000Z') }]);
  });

  it('sans identité ni invitations stockées, reprend celles de la page', async () => {
    const snapshot = JSON.parse(await construireSnapshotWifi(etatRacine));
    expect(snapshot.structure.nomOrganisme).toBe('En mémoire');
    expect(snapshot.invitations.map((i: Invitation) => i.code)).toEqual(['999999']);
    expect(snapshot.comptes).toEqual([]);
    expect(snapshot.tombstones).toEqual([]);
  });
});

describe('l’instantané suivi d’un changement à l’autre', () => {
  it('relu seulement où le magasin a changé, il donne le texte d’une construction complète, octet pour octet', async () => {
    await placerFiches(parcelles.table, [ficheEssai('p1'), ficheEssai('p2')]);
    await placerFiches(travaux.table, [ficheEssai('t1')]);
    await enregistrerComptes([compte('patron', 'proprietaire')]);
    const suivi = creerSnapshotSuivi();
    const changements = [
      async () => undefined,
      () => enregistrerFiche(parcelles.table, ficheEssai('p3', { nom_parcelle: 'Bas-fond « nord »' }), 'patron', false),
      () => supprimerFiches(travaux.table, ['t1'], 'patron'),
      () => enregistrerFiche(parcelles.table, ficheEssai('p4'), 'awa', false, 'op-lan-p4'),
      () => enregistrerComptes([compte('awa', 'operateur', { reconnect_secret: 'r' })]),
      () => modifierInvitationsStockees(() => [invitation('123456')], []),
      () => ecrireParametre(CLE_STRUCTURE, { nomOrganisme: 'Coopérative' }),
    ];
    try {
      for (const changer of changements) {
        await changer();
        const texte = texteSnapshot(await suivi.actualiser(etatRacine));
        expect(texte).toBe(await construireSnapshotWifi(etatRacine));
        const lu = JSON.parse(texte);
        expect(texte).toBe(
          JSON.stringify({
            app_nom: configApplication.nom,
            app_version: configApplication.version,
            identifiant_paquet: configApplication.identifiantPaquet,
            structure: lu.structure,
            comptes: lu.comptes,
            invitations: lu.invitations,
            tables: Object.fromEntries(modulesMetier.map((m) => [m.table, lu.tables[m.table]])),
            tombstones: lu.tombstones,
            operations_lan_appliquees: lu.operations_lan_appliquees,
          }),
        );
      }
    } finally {
      suivi.fermer();
    }
    const final = JSON.parse(await construireSnapshotWifi(etatRacine));
    expect(final.tables[parcelles.table].map((f: { id: string }) => f.id).sort()).toEqual(['p1', 'p2', 'p3', 'p4']);
    expect(final.operations_lan_appliquees).toEqual(['op-lan-p4']);
    expect(final.tables[travaux.table]).toEqual([]);
    expect(final.tombstones.map((m: { id: string }) => m.id)).toEqual(['t1']);
  });

  it('sans changement, rend les mêmes pièces sans rien relire', async () => {
    const suivi = creerSnapshotSuivi();
    const premieres = await suivi.actualiser(etatRacine);
    expect(await suivi.actualiser(etatRacine)).toBe(premieres);
    expect(await suivi.actualiser({ ...etatRacine })).toBe(premieres);
    expect(await suivi.actualiser({ ...etatRacine, structureCourante: completerStructure({ nomOrganisme: 'Autre' }) })).not.toBe(premieres);
    suivi.fermer();
  });
});
