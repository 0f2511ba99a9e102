import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import {
  CLE_CONFLITS,
  CLE_DECONNEXION,
  CLE_FILE_HORS_LIGNE,
  CLE_JETON,
  CLE_MODE_SECONDAIRE,
  CLE_RECONNEXION,
  CLE_REFUS,
  CLE_URL_MAITRE,
  ajouterFileHorsLigne,
  collaborateurEnregistre,
  definirModeSecondaire,
  ecrireConflitsWifi,
  ecrireFileHorsLigne,
  ecrireRefusWifi,
  lireConflitsWifi,
  lireDeconnexion,
  lireFileHorsLigne,
  lireJetonWifi,
  lireReconnexion,
  lireRefusWifi,
  lireUrlMaitre,
  memoriserDeconnexion,
  memoriserJetonWifi,
  memoriserReconnexion,
  memoriserUrlMaitre,
} from './etatCollaborateur';
import { messagesWifi } from './messages';
import { installerNavigateur, type Navigateur } from '../essais/navigateurEssai';
import type { MutationWifi } from './types';

let nav: Navigateur;
beforeEach(() => {
  nav = installerNavigateur();
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** Each operation writes a record of its own (edits of one record fold together, a case of its own). */
function mutation(op_uuid: string, nom = ''): MutationWifi {
  return { op_uuid, type: 'upsert', table: 'parcelles', record: { id: `p-${op_uuid}`, nom }, cree_le: '2026-12-14T08:00:00.000Z' };
}

describe('owner address', () => {
  test('is saved trimmed without any trailing "/"', () => {
    memoriserUrlMaitre('  http://192.168.1.10:47820///  ');
    expect(nav.local.valeurs.get(CLE_URL_MAITRE)).toBe('http://192.168.1.10:47820');
    expect(lireUrlMaitre()).toBe('http://192.168.1.10:47820');
  });

  test.each([['   '], [''], [null]])('a blank value %j removes the key', (vide) => {
    memoriserUrlMaitre('http://10.0.0.1:47820');
    memoriserUrlMaitre(vide);
    expect(nav.local.valeurs.has(CLE_URL_MAITRE)).toBe(false);
  });
});

describe('collaborator flag and reconnect record', () => {
  const record = { identifiant: 'marie', reconnect_secret: 'ab'.repeat(32), master_url: 'http://10.0.0.7:47820' };

  test('saving a record sets the flag and the base address; null removes the record only', () => {
    memoriserReconnexion(record);
    expect(lireReconnexion()).toEqual(record);
    expect(nav.local.valeurs.get(CLE_MODE_SECONDAIRE)).toBe('1');
    expect(lireUrlMaitre()).toBe('http://10.0.0.7:47820');
    memoriserReconnexion(null);
    expect(lireReconnexion()).toBeNull();
    expect(nav.local.valeurs.get(CLE_MODE_SECONDAIRE)).toBe('1');
    expect(lireUrlMaitre()).toBe('http://10.0.0.7:47820');
  });

  test('leaving collaborator mode removes flag, record and base address', () => {
    memoriserReconnexion(record);
    definirModeSecondaire(false);
    expect([...nav.local.valeurs.keys()]).toEqual([]);
    definirModeSecondaire(true);
    expect(nav.local.valeurs.get(CLE_MODE_SECONDAIRE)).toBe('1');
  });

  test.each([
    ['without reconnect_secret', { identifiant: 'marie' }],
    ['with an empty identifiant', { identifiant: '', reconnect_secret: 'x' }],
    ['with a numeric secret', { identifiant: 'marie', reconnect_secret: 12 }],
    ['that is a list', ['marie', 'x']],
  ])('a stored record %s reads as absent and does not make a collaborator', (_cas, brut) => {
    nav.local.valeurs.set(CLE_RECONNEXION, JSON.stringify(brut));
    expect(lireReconnexion()).toBeNull();
    expect(collaborateurEnregistre()).toBe(false);
  });

  test('a master_url that is not a text reads as ""', () => {
    nav.local.valeurs.set(CLE_RECONNEXION, JSON.stringify({ identifiant: 'marie', reconnect_secret: 's', master_url: 4 }));
    expect(lireReconnexion()).toEqual({ identifiant: 'marie', reconnect_secret: 's', master_url: '' });
    expect(collaborateurEnregistre()).toBe(true);
  });
});

describe('session token', () => {
  test('lives in session storage; an empty or missing token removes it', () => {
    memoriserJetonWifi('abc');
    expect(nav.session.valeurs.get(CLE_JETON)).toBe('abc');
    expect(nav.local.valeurs.has(CLE_JETON)).toBe(false);
    memoriserJetonWifi('');
    expect(lireJetonWifi()).toBe('');
    memoriserJetonWifi('def');
    memoriserJetonWifi(null);
    expect(nav.session.valeurs.has(CLE_JETON)).toBe(false);
  });
});

describe('offline queue', () => {
  test('an operation id already queued moves to the end with its latest version', () => {
    ajouterFileHorsLigne(mutation('a'));
    ajouterFileHorsLigne(mutation('b'));
    const resultat = ajouterFileHorsLigne(mutation('a', 'nouveau'));
    expect(resultat.ok).toBe(true);
    expect(resultat.file.map((m) => m.op_uuid)).toEqual(['b', 'a']);
    expect(lireFileHorsLigne()).toEqual([mutation('b'), mutation('a', 'nouveau')]);
  });

  test.each([
    ['a JSON object', '{"op_uuid":"a"}'],
    ['unreadable JSON', '[{'],
    ['a number', '7'],
  ])('a stored queue that is %s reads as empty', (_cas, texte) => {
    nav.local.valeurs.set(CLE_FILE_HORS_LIGNE, texte);
    expect(lireFileHorsLigne()).toEqual([]);
  });

  test('each write keeps its author; an author of another shape reads as none, like a write queued before authors were kept', () => {
    const auteur = { id: 'c-awa', nom: 'Awa Diallo' };
    const stockee = [
      { ...mutation('a'), auteur },
      mutation('b'),
      { ...mutation('c'), auteur: { nom: 'sans id' } },
      { ...mutation('d'), auteur: 'c-awa' },
    ];
    nav.local.valeurs.set(CLE_FILE_HORS_LIGNE, JSON.stringify(stockee));
    expect(lireFileHorsLigne()).toEqual([{ ...mutation('a'), auteur }, mutation('b'), mutation('c'), mutation('d')]);
  });

  test('a write keeps the version it was made on; a base of another shape reads as none, and the write keeps the number rule', () => {
    const stockee = [
      { ...mutation('a'), base_op_uuid: 'op-patron' },
      { ...mutation('b'), base_op_uuid: null, exiger_base: true },
      { ...mutation('c'), base_op_uuid: 7, exiger_base: 'oui' },
    ];
    nav.local.valeurs.set(CLE_FILE_HORS_LIGNE, JSON.stringify(stockee));
    expect(lireFileHorsLigne()).toEqual([{ ...mutation('a'), base_op_uuid: 'op-patron' }, { ...mutation('b'), base_op_uuid: null, exiger_base: true }, mutation('c')]);
  });

  test('a folded write keeps the operation ids it was folded over; ids of another shape read as none, like a queue from before', () => {
    const stockee = [
      { ...mutation('a'), operations_repliees: ['op-1', 'op-2'] },
      mutation('b'),
      { ...mutation('c'), operations_repliees: 'op-1' },
      { ...mutation('d'), operations_repliees: ['op-1', 7] },
    ];
    nav.local.valeurs.set(CLE_FILE_HORS_LIGNE, JSON.stringify(stockee));
    expect(lireFileHorsLigne()).toEqual([{ ...mutation('a'), operations_repliees: ['op-1', 'op-2'] }, mutation('b'), mutation('c'), mutation('d')]);
  });

  test('elements that are not writes are skipped, so appending never trips on them', () => {
    nav.local.valeurs.set(CLE_FILE_HORS_LIGNE, JSON.stringify([null, 3, { op_uuid: 'x' }, mutation('a')]));
    expect(ajouterFileHorsLigne(mutation('b')).file.map((m) => m.op_uuid)).toEqual(['a', 'b']);
  });

  test('a write the storage refuses is reported and the stored queue is left as it was', () => {
    ajouterFileHorsLigne(mutation('a'));
    nav.local.ecritureEnPanne = true;
    expect(ajouterFileHorsLigne(mutation('b'))).toEqual({
      ok: false,
      file: [mutation('a')],
      erreur: messagesWifi.fileNonEnregistree,
    });
    expect(ecrireFileHorsLigne([])).toMatchObject({ ok: false, file: [mutation('a')] });
  });
});

describe('storage failures', () => {
  test('unreadable storage reads as empty values', () => {
    memoriserReconnexion({ identifiant: 'marie', reconnect_secret: 's', master_url: 'http://10.0.0.1' });
    memoriserJetonWifi('t');
    ajouterFileHorsLigne(mutation('a'));
    nav.local.lectureEnPanne = true;
    nav.session.lectureEnPanne = true;
    expect([lireUrlMaitre(), lireReconnexion(), lireJetonWifi(), lireFileHorsLigne(), collaborateurEnregistre()]).toEqual([
      '',
      null,
      '',
      [],
      false,
    ]);
  });

  test('failed writes and removals are ignored', () => {
    nav.local.ecritureEnPanne = true;
    nav.session.ecritureEnPanne = true;
    expect(() => {
      memoriserUrlMaitre('http://10.0.0.1');
      memoriserUrlMaitre('');
      definirModeSecondaire(true);
      definirModeSecondaire(false);
      memoriserReconnexion({ identifiant: 'm', reconnect_secret: 's', master_url: '' });
      memoriserReconnexion(null);
      memoriserJetonWifi('t');
      memoriserJetonWifi(null);
    }).not.toThrow();
  });

  test('a page without web storage at all reads as empty and reports the queue write', () => {
    vi.stubGlobal('localStorage', undefined);
    expect(lireUrlMaitre()).toBe('');
    expect(ajouterFileHorsLigne(mutation('a'))).toMatchObject({ ok: false, file: [] });
  });
});

describe('sign-out note', () => {
  test('is kept until removed', () => {
    memoriserDeconnexion({ code_utilise: '123456', nouveau_code: true });
    expect(lireDeconnexion()).toEqual({ code_utilise: '123456', nouveau_code: true });
    memoriserDeconnexion(null);
    expect(nav.local.valeurs.has(CLE_DECONNEXION)).toBe(false);
    expect(lireDeconnexion()).toBeNull();
  });

  test.each([
    ['keys of another type', '{"code_utilise":7,"nouveau_code":"oui"}', { code_utilise: '', nouveau_code: false }],
    ['unreadable JSON', '{', null],
    ['a list', '[]', null],
  ])('a stored note with %s', (_cas, texte, attendu) => {
    nav.local.valeurs.set(CLE_DECONNEXION, texte);
    expect(lireDeconnexion()).toEqual(attendu);
  });
});

describe('pending conflicts, per account', () => {
  const conflit = (nom: string) => ({
    table: 'parcelles',
    id: 'p-1',
    local: { id: 'p-1', nom, version_enregistrement: 2 },
    distant: { id: 'p-1', nom: 'Awa', version_enregistrement: 2 },
    source: 'wifi' as const,
  });

  test('each account reads only its own; an empty list leaves no key behind', () => {
    expect(ecrireConflitsWifi('c-awa', [conflit('Awa 2')])).toBe(true);
    expect(ecrireConflitsWifi('c-moussa', [conflit('Moussa')])).toBe(true);
    expect(lireConflitsWifi('c-awa')).toEqual([conflit('Awa 2')]);
    expect(lireConflitsWifi('c-moussa')).toEqual([conflit('Moussa')]);
    expect(lireConflitsWifi('c-fatou')).toEqual([]);
    expect(ecrireConflitsWifi('c-awa', [])).toBe(true);
    expect([...nav.local.valeurs.keys()]).toEqual([`${CLE_CONFLITS}-c-moussa`]);
  });

  test('a refused write is reported, and the kept list stays as it was', () => {
    ecrireConflitsWifi('c-awa', [conflit('Awa 2')]);
    nav.local.ecritureEnPanne = true;
    expect(ecrireConflitsWifi('c-awa', [conflit('Awa 2'), conflit('Awa 3')])).toBe(false);
    expect(ecrireConflitsWifi('c-awa', [])).toBe(false);
    expect(lireConflitsWifi('c-awa')).toEqual([conflit('Awa 2')]);
  });

  test.each([
    ['unreadable JSON', '{'],
    ['an object', '{"table":"parcelles"}'],
  ])('a stored list that is %s reads as none', (_cas, texte) => {
    nav.local.valeurs.set(`${CLE_CONFLITS}-c-awa`, texte);
    expect(lireConflitsWifi('c-awa')).toEqual([]);
  });
});

describe('refusals waiting for their account, per account', () => {
  const refus = { nombre: 2, raison: 'Rôle Lecteur : accès strictement en lecture seule.' };

  test('each account reads only its own; none removes the key', () => {
    expect(ecrireRefusWifi('c-awa', refus)).toBe(true);
    expect(lireRefusWifi('c-awa')).toEqual(refus);
    expect(lireRefusWifi('c-moussa')).toBeNull();
    expect(ecrireRefusWifi('c-awa', null)).toBe(true);
    expect(lireRefusWifi('c-awa')).toBeNull();
    expect([...nav.local.valeurs.keys()]).toEqual([]);
  });

  test('a refused write is reported, and what was kept stays', () => {
    ecrireRefusWifi('c-awa', refus);
    nav.local.ecritureEnPanne = true;
    expect(ecrireRefusWifi('c-awa', { nombre: 3, raison: 'x' })).toBe(false);
    expect(lireRefusWifi('c-awa')).toEqual(refus);
  });

  test.each([
    ['unreadable JSON', '{'],
    ['without a count', '{"raison":"x"}'],
    ['with no refusal counted', '{"nombre":0,"raison":"x"}'],
    ['without a reason', '{"nombre":1}'],
  ])('a stored value %s reads as none', (_cas, texte) => {
    nav.local.valeurs.set(`${CLE_REFUS}-c-awa`, texte);
    expect(lireRefusWifi('c-awa')).toBeNull();
  });
});
