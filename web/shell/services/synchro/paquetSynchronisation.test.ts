import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../../foundation/modules/catalogue';
import {
  construirePaquet,
  lirePaquet,
  MESSAGE_PAQUET_FORME,
  MESSAGE_PAQUET_NON_JSON,
  MESSAGE_PAQUET_SANS_ID,
  messageImport,
  nomFichierPaquet,
  serialiserPaquet,
} from './paquetSynchronisation';
import { ficheEssai } from '../../../foundation/essais/ficheEssai';

const [PARCELLES, TRAVAUX] = modulesMetier.map((module) => module.table);

describe('construction du paquet', () => {
  it('écrit les cinq tables dans l’ordre du catalogue, sans les fiches de formation, puis les suppressions', () => {
    const instant = new Date(Date.UTC(2026, 11, 1, 8, 30));
    const tombstone = { table: PARCELLES, id: 'z', deleted_at: '2026-11-30T10:00:00.000Z', deleted_by: 'ana' };
    const paquet = construirePaquet(
      { [TRAVAUX]: [ficheEssai('t1'), ficheEssai('t2', { est_formation: true })], autre: [ficheEssai('x')] },
      [tombstone],
      'TVX-0A1B2C3D',
      instant,
    );
    expect(Object.keys(paquet)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    expect(paquet).toMatchObject({ version_format: 1, appareil_emetteur: 'TVX-0A1B2C3D', genere_le: '2026-12-01T08:30:00.000Z' });
    expect(Object.keys(paquet.tables)).toEqual(modulesMetier.map((module) => module.table));
    expect(paquet.tables[TRAVAUX].map((f) => f.id)).toEqual(['t1']);
    expect(paquet.tables[PARCELLES]).toEqual([]);
    expect(paquet.tombstones).toEqual([tombstone]);
    expect(serialiserPaquet(paquet)).toContain('\n  "version_format": 1,');
  });

  it('nomme le fichier d’après le code court en minuscules et l’instant', () => {
    expect(nomFichierPaquet(1767225600000)).toBe('sync-tvx-1767225600000.json');
  });

  it('rend compte de l’import en une phrase', () => {
    expect(messageImport({ ajoutes: 2, misAJour: 1, supprimes: 0, conflits: 3 })).toBe(
      'Synchronisation : 2 ajouté(s), 1 mis à jour, 0 supprimé(s), 3 conflit(s) à arbitrer.',
    );
  });
});

describe('lecture d’un fichier choisi', () => {
  it.each([
    ['du texte qui n’est pas du JSON', 'pas du json {', MESSAGE_PAQUET_NON_JSON],
    ['un fichier vide', '', MESSAGE_PAQUET_NON_JSON],
    ['une liste', '[1, 2]', MESSAGE_PAQUET_FORME],
    ['null', 'null', MESSAGE_PAQUET_FORME],
    ['un objet sans tables ni suppressions', '{"nom": "sauvegarde"}', MESSAGE_PAQUET_FORME],
    ['des tables qui ne sont pas un objet', '{"tables": [1]}', MESSAGE_PAQUET_FORME],
    ['des suppressions qui ne sont pas une liste', '{"tables": {}, "tombstones": {}}', MESSAGE_PAQUET_FORME],
    ['une fiche qui n’est pas un objet', `{"tables": {"${PARCELLES}": ["a"]}}`, MESSAGE_PAQUET_FORME],
    ['une suppression qui n’est pas un objet', '{"tombstones": [3]}', MESSAGE_PAQUET_FORME],
    ['une fiche sans identifiant', `{"tables": {"${PARCELLES}": [{"id": "a"}, {"nom": "b"}]}}`, MESSAGE_PAQUET_SANS_ID],
    ['une fiche à l’identifiant vide', `{"tables": {"${TRAVAUX}": [{"id": ""}]}}`, MESSAGE_PAQUET_SANS_ID],
    ['une fiche à l’identifiant objet', `{"tables": {"${TRAVAUX}": [{"id": {"x": 1}}]}}`, MESSAGE_PAQUET_SANS_ID],
  ])('refuse %s', (_cas, texte, message) => {
    expect(lirePaquet(texte)).toEqual({ ok: false, message });
  });

  it('ne lit que les cinq tables, saute une table qui n’est pas une liste, et garde les ids en texte', () => {
    const texte = JSON.stringify({
      tables: { [PARCELLES]: [{ id: 5, surface: 2 }], [TRAVAUX]: 'rien', comptes: [{ pas: 'lu' }] },
      comptes: [{ id: 'admin' }],
    });
    const lecture = lirePaquet(texte);
    if (!lecture.ok) throw new Error(lecture.message);
    expect([...lecture.paquet.tables.keys()]).toEqual([PARCELLES]);
    expect(lecture.paquet.tables.get(PARCELLES)).toEqual([{ id: '5', surface: 2 }]);
    expect(lecture.paquet.tombstones).toEqual([]);
  });

  it('ne garde que les suppressions d’une table de module et d’un identifiant', () => {
    const garde = { table: PARCELLES, id: 'p1', deleted_at: 'x', deleted_by: 'y' };
    const lecture = lirePaquet(
      JSON.stringify({ tombstones: [garde, { table: 'comptes', id: 'u1' }, { table: PARCELLES }, { table: TRAVAUX, id: '' }] }),
    );
    expect(lecture).toEqual({ ok: true, paquet: { tables: new Map(), tombstones: [garde] } });
  });
});
