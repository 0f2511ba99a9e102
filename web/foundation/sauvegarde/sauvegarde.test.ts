import { afterEach, describe, expect, test, vi } from 'vitest';
import { structureParDefaut } from '../store/types';
import {
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  deriverCleSauvegarde,
  MESSAGE_PHRASE_COURTE,
  type ContenuSauvegarde,
  type EnveloppeSauvegarde,
} from './sauvegarde';

const ITERATIONS = 20;
const PHRASE = 'manioc-doux';

const contenu: ContenuSauvegarde = {
  application: 'com.talmor.terres_vives',
  exporte_le: '2026-06-01T10:00:00.000Z',
  structure: { ...structureParDefaut, nomOrganisme: 'Ferme Ébène' },
  parcelles_terres_vives: [{ id: 'p1', nom_parcelle: 'Bas-fond « nord »', version_enregistrement: 3 }],
  recoltes_terres_vives: [],
};

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('chiffrerSauvegarde', () => {
  test('aller-retour : le contenu revient tel quel, clés dans leur ordre', async () => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, ITERATIONS);
    expect(enveloppe).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: ITERATIONS });
    expect(Object.keys(enveloppe)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    expect(enveloppe.sel).toHaveLength(16);
    expect(enveloppe.iv).toHaveLength(12);
    expect(enveloppe.donnees).toHaveLength(new TextEncoder().encode(JSON.stringify(contenu)).length + 16);
    // The file goes through JSON text, as the dialog writes and reads it.
    const relue = JSON.parse(JSON.stringify(enveloppe, null, 2)) as EnveloppeSauvegarde;
    const dechiffre = await dechiffrerSauvegarde(relue, PHRASE);
    expect(dechiffre).toEqual(contenu);
    expect(Object.keys(dechiffre)).toEqual(Object.keys(contenu));
  });

  test('deux sauvegardes du même contenu ont un sel, un IV et des données différents', async () => {
    const [a, b] = await Promise.all([
      chiffrerSauvegarde(contenu, PHRASE, ITERATIONS),
      chiffrerSauvegarde(contenu, PHRASE, ITERATIONS),
    ]);
    expect(a.sel).not.toEqual(b.sel);
    expect(a.iv).not.toEqual(b.iv);
    expect(a.donnees).not.toEqual(b.donnees);
  });

  test.each([
    ['5 caractères', 'abcde', false],
    ['vide', '', false],
    ['absente', undefined, false],
    ['6 caractères', 'abcdef', true],
    ['6 unités UTF-16 (émoji comptés deux fois)', '🌱🌱🌱', true],
  ])('phrase %s', async (_cas, phrase, acceptee) => {
    const essai = chiffrerSauvegarde(contenu, phrase as string, ITERATIONS);
    if (acceptee) expect(await dechiffrerSauvegarde(await essai, phrase as string)).toEqual(contenu);
    else await expect(essai).rejects.toThrow(MESSAGE_PHRASE_COURTE);
  });

  test('par défaut, 600 000 itérations', async () => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE);
    expect(enveloppe.iterations).toBe(600_000);
  });
});

describe('dechiffrerSauvegarde', () => {
  const refus = /Phrase de sauvegarde incorrecte, ou fichier de sauvegarde modifié ou abîmé\./;

  function altere(enveloppe: EnveloppeSauvegarde, cle: 'sel' | 'iv' | 'donnees', position: number): EnveloppeSauvegarde {
    const liste = [...enveloppe[cle]];
    liste[position] = (liste[position] + 1) % 256;
    return { ...enveloppe, [cle]: liste };
  }

  test.each([
    ['une mauvaise phrase', (e: EnveloppeSauvegarde) => e, 'manioc-dur'],
    ['une phrase qui diffère par la casse', (e: EnveloppeSauvegarde) => e, 'Manioc-doux'],
    ['un sel changé', (e: EnveloppeSauvegarde) => altere(e, 'sel', 0), PHRASE],
    ['un IV changé', (e: EnveloppeSauvegarde) => altere(e, 'iv', 11), PHRASE],
    ['des données changées', (e: EnveloppeSauvegarde) => altere(e, 'donnees', 3), PHRASE],
    ['une étiquette changée', (e: EnveloppeSauvegarde) => altere(e, 'donnees', e.donnees.length - 1), PHRASE],
    ['des données coupées', (e: EnveloppeSauvegarde) => ({ ...e, donnees: e.donnees.slice(0, -1) }), PHRASE],
    ['un nombre d’itérations changé', (e: EnveloppeSauvegarde) => ({ ...e, iterations: ITERATIONS + 1 }), PHRASE],
  ])('%s est refusé', async (_cas, modifier, phrase) => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, ITERATIONS);
    await expect(dechiffrerSauvegarde(modifier(enveloppe), phrase)).rejects.toThrow(refus);
  });

  test.each([
    ['sel', { sel: undefined }],
    ['iv', { iv: 'abc' }],
    ['donnees', { donnees: [1, 2, 300] }],
  ])('« %s » mal formé est refusé en français', async (nom, remplacement) => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, ITERATIONS);
    const abimee = { ...enveloppe, ...remplacement } as unknown as EnveloppeSauvegarde;
    await expect(dechiffrerSauvegarde(abimee, PHRASE)).rejects.toThrow(
      `Fichier de sauvegarde abîmé : « ${nom} » n'est pas une liste d'octets.`,
    );
  });

  test.each([
    ['0', 0],
    ['absent', undefined],
  ])('des itérations %s valent 600 000', async (_cas, iterations) => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, 600_000);
    expect(await dechiffrerSauvegarde({ ...enveloppe, iterations: iterations as number }, PHRASE)).toEqual(contenu);
  });

  test("un texte clair qui n'est pas du JSON est refusé", async () => {
    const sel = new Uint8Array(16);
    const iv = new Uint8Array(12);
    const cle = await deriverCleSauvegarde(PHRASE, sel, ITERATIONS);
    const chiffre = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, cle, new TextEncoder().encode('pas du json'));
    const enveloppe = {
      version: 1,
      algorithme: 'AES-256-GCM',
      kdf: 'PBKDF2-SHA-256',
      iterations: ITERATIONS,
      sel: [...sel],
      iv: [...iv],
      donnees: [...new Uint8Array(chiffre)],
    };
    await expect(dechiffrerSauvegarde(enveloppe, PHRASE)).rejects.toThrow(
      "Le contenu déchiffré de la sauvegarde n'est pas un document JSON lisible.",
    );
  });

  test('version, algorithme et kdf ne sont pas lus', async () => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, ITERATIONS);
    const autre = { ...enveloppe, version: 9, algorithme: 'ROT13', kdf: 'aucun' };
    expect(await dechiffrerSauvegarde(autre, PHRASE)).toEqual(contenu);
  });

  test('sans Web Crypto, la sauvegarde est refusée avec un message clair', async () => {
    const enveloppe = await chiffrerSauvegarde(contenu, PHRASE, ITERATIONS);
    vi.stubGlobal('crypto', { getRandomValues: (o: Uint8Array) => o });
    const message = /La sauvegarde chiffrée demande le chiffrement du navigateur \(Web Crypto\)/;
    await expect(chiffrerSauvegarde(contenu, PHRASE, ITERATIONS)).rejects.toThrow(message);
    await expect(dechiffrerSauvegarde(enveloppe, PHRASE)).rejects.toThrow(message);
  });
});
