// Store scenarios that must hold in a real browser as well as under fake-indexeddb:
// a browser commits a transaction as soon as it waits on anything but the store, which
// fake-indexeddb does not reproduce. The unit tests and the Chromium end-to-end test
// run this same list; each scenario reports what it observed and what it expects.
import { effacerExemples, genererExemples } from '../exemples/exemples';
import { restaurerSauvegarde } from '../exemples/restauration';
import type { EntreeJournal } from '../journal/entree';
import { journaliser, verifierJournal } from '../journal/journal';
import { chiffrerSauvegarde, dechiffrerSauvegarde, MESSAGE_PHRASE_COURTE, type ContenuSauvegarde } from '../sauvegarde/sauvegarde';
import { octetsUtf8, octetsVersHex, pbkdf2Sha256, sha256, uuidAleatoire } from '../secrets/crypto';
import { hacherSecret } from '../secrets/hachage';
import { baseLocale } from '../store/base';
import { enregistrerFiche, supprimerFiches } from '../store/fiches';
import { lireTombstones } from '../store/tombstones';
import { CLE_STRUCTURE, structureParDefaut } from '../store/types';
import { viderBase } from './viderBase';

export interface Observation {
  obtenu: unknown;
  attendu: unknown;
}

export interface Scenario {
  nom: string;
  executer: () => Promise<Observation>;
}

const PARCELLES = 'parcelles_terres_vives';
const VENTES = 'ventes_tresorerie_terres_vives';

/** Changes a stored journal entry behind the chain's back, as a tampering would. */
export async function altererEntreeJournal(id: string, champs: Partial<EntreeJournal>): Promise<void> {
  await baseLocale.journal.update(id, champs);
}

/** Runs `action` with `objet[cle]` shadowed by `valeur` (an own property), then restores it. */
async function avecRemplacement<T>(objet: object, cle: string, valeur: unknown, action: () => Promise<T>): Promise<T> {
  Object.defineProperty(objet, cle, { value: valeur, configurable: true, writable: true });
  try {
    return await action();
  } finally {
    delete (objet as Record<string, unknown>)[cle];
  }
}

/** Runs `action` as on a plain-http page: no crypto.subtle, no crypto.randomUUID. */
function sansWebCrypto<T>(action: () => Promise<T>): Promise<T> {
  return avecRemplacement(globalThis.crypto, 'subtle', undefined, () =>
    avecRemplacement(globalThis.crypto, 'randomUUID', undefined, action),
  );
}

/** Web Crypto's digest, answered in a later task: what lets a browser commit a waiting transaction. */
function condenseRetarde(): SubtleCrypto['digest'] {
  const subtil = globalThis.crypto.subtle;
  const reel = subtil.digest.bind(subtil);
  return (algorithme, donnees) => new Promise((suite) => setTimeout(suite, 0)).then(() => reel(algorithme, donnees));
}

/**
 * What the store's writes avoid: a transaction that waits on a digest answered in a
 * later task is committed by the browser before its end, half done.
 */
export async function transactionQuiAttendUnCondense(): Promise<{ erreur: string; restantes: string[] }> {
  await baseLocale.meta.clear();
  const condense = condenseRetarde();
  let erreur = 'aucune';
  try {
    await baseLocale.transaction('rw', baseLocale.meta, async () => {
      await baseLocale.meta.put({ cle: 'avant', valeur: 1 });
      await condense('SHA-256', new Uint8Array(1));
      await baseLocale.meta.put({ cle: 'apres', valeur: 1 });
    });
  } catch (e) {
    erreur = e instanceof Error ? e.name : String(e);
  }
  return { erreur, restantes: (await baseLocale.meta.toCollection().primaryKeys()).map(String) };
}

/** Whether the promise rejects, and with which message. */
async function refus(promesse: Promise<unknown>): Promise<string> {
  try {
    await promesse;
    return 'accepté';
  } catch (erreur) {
    return erreur instanceof Error ? erreur.message : String(erreur);
  }
}

/** Every table's rows, by table name: what a test reads back of the store as it stands. */
export async function etatBase(): Promise<Record<string, unknown[]>> {
  const tables = await Promise.all(baseLocale.tables.map(async (table) => [table.name, await table.toArray()] as const));
  return Object.fromEntries(tables);
}

export const scenariosStockage: Scenario[] = [
  {
    nom: 'création, modification et suppression journalisées dans leur transaction',
    async executer() {
      await viderBase();
      const creee = await enregistrerFiche(PARCELLES, { id: 'p1', nom_parcelle: 'Bas-fond' }, 'awa');
      const modifiee = await enregistrerFiche(PARCELLES, { id: 'p1', statut: 'Jachère améliorée' }, 'awa');
      const nombre = await supprimerFiches(PARCELLES, ['p1', 7], 'awa');
      const journal = await baseLocale.journal.orderBy('sequence').toArray();
      return {
        obtenu: {
          versions: [creee.version_enregistrement, modifiee.version_enregistrement],
          nombre,
          marqueurs: (await lireTombstones()).map((m) => m.id),
          journal: journal.map((e) => `${e.action} ${e.cible} ${e.details}`),
          verification: await verifierJournal(),
        },
        attendu: {
          versions: [1, 2],
          nombre: 2,
          marqueurs: ['p1', '7'],
          journal: [
            `CREATION ${PARCELLES}:p1 version=1`,
            `MODIFICATION ${PARCELLES}:p1 version=2`,
            `SUPPRESSION_GROUPEE ${PARCELLES} nb=2`,
          ],
          verification: { intact: true, total: 3 },
        },
      };
    },
  },
  {
    nom: '50 écritures simultanées sur un même id donnent les versions 1 à 50 et une chaîne intacte',
    async executer() {
      await viderBase();
      const ecritures = Array.from({ length: 50 }, (_, i) =>
        enregistrerFiche(PARCELLES, { id: 'p1', [`champ_${i}`]: i }, `auteur${i}`),
      );
      const versions = (await Promise.all(ecritures)).map((f) => f.version_enregistrement).sort((a, b) => a - b);
      const finale = await baseLocale.tableFiches(PARCELLES).get('p1');
      const details = (await baseLocale.journal.orderBy('sequence').toArray()).map((e) => e.details);
      return {
        obtenu: {
          versions,
          finale: finale?.version_enregistrement,
          // Each write added its own field: none was lost to another.
          champs: Object.keys(finale ?? {}).length,
          details,
          verification: await verifierJournal(),
        },
        attendu: {
          versions: Array.from({ length: 50 }, (_, i) => i + 1),
          finale: 50,
          // Its fields, and the six envelope keys and the history.
          champs: 50 + 7,
          details: Array.from({ length: 50 }, (_, i) => `version=${i + 1}`),
          verification: { intact: true, total: 50 },
        },
      };
    },
  },
  {
    nom: "écritures et entrées isolées entremêlées dans la même milliseconde gardent la chaîne",
    async executer() {
      await viderBase();
      await Promise.all(
        Array.from({ length: 20 }, (_, i) =>
          i % 2 === 0
            ? enregistrerFiche(VENTES, { id: `v${i % 3}` }, 'awa')
            : journaliser('awa', 'MAJ_PARAMETRES', 'structure', `n${i}`),
        ),
      );
      const sequences = (await baseLocale.journal.orderBy('sequence').toArray()).map((e) => e.sequence);
      return {
        obtenu: { sequences, verification: await verifierJournal() },
        attendu: { sequences: Array.from({ length: 20 }, (_, i) => i + 1), verification: { intact: true, total: 20 } },
      };
    },
  },
  {
    nom: 'un condensé rendu dans une tâche ultérieure ne coupe pas les écritures',
    async executer() {
      await viderBase();
      const versions = await avecRemplacement(globalThis.crypto.subtle, 'digest', condenseRetarde(), async () => {
        const fiches = await Promise.all(
          Array.from({ length: 10 }, () => enregistrerFiche(PARCELLES, { id: 'p1' }, 'awa')),
        );
        await supprimerFiches(PARCELLES, ['p1'], 'awa');
        await journaliser('awa', 'MAJ_PARAMETRES', 'structure', 'Ferme');
        return fiches.map((f) => f.version_enregistrement).sort((a, b) => a - b);
      });
      return {
        obtenu: { versions, fiches: await baseLocale.tableFiches(PARCELLES).count(), verification: await verifierJournal() },
        attendu: {
          versions: Array.from({ length: 10 }, (_, i) => i + 1),
          fiches: 0,
          verification: { intact: true, total: 12 },
        },
      };
    },
  },
  {
    nom: "une panne d'écriture de l'entrée annule la fiche et le marqueur de la même transaction",
    async executer() {
      await viderBase();
      await supprimerFiches(PARCELLES, ['p1'], 'awa');
      const avant = await etatBase();
      const panne = () => {
        throw new Error('disque plein');
      };
      baseLocale.journal.hook('creating', panne);
      let messages: string[];
      try {
        messages = [
          await refus(enregistrerFiche(PARCELLES, { id: 'p1' }, 'awa')),
          await refus(supprimerFiches(PARCELLES, ['p2'], 'awa')),
        ];
      } finally {
        baseLocale.journal.hook('creating').unsubscribe(panne);
      }
      return {
        obtenu: { messages, inchangee: JSON.stringify(await etatBase()) === JSON.stringify(avant) },
        attendu: { messages: ['disque plein', 'disque plein'], inchangee: true },
      };
    },
  },
  {
    nom: 'restauration : une panne au milieu laisse la base, une restauration saine remplace tout',
    async executer() {
      await viderBase();
      await genererExemples('awa');
      const avant = await etatBase();
      const contenu = {
        application: 'com.talmor.terres_vives',
        exporte_le: '2026-06-01T10:00:00.000Z',
        structure: { ...structureParDefaut, nomOrganisme: 'Ferme restaurée' },
        [PARCELLES]: [{ id: 1, nom_parcelle: 'Colline' }],
        [VENTES]: [{ id: 'v1' }],
      } as ContenuSauvegarde;
      const panne = () => {
        throw new Error('disque plein');
      };
      baseLocale.tableFiches(VENTES).hook('creating', panne);
      let message: string;
      try {
        message = await refus(restaurerSauvegarde(contenu, 'kofi'));
      } finally {
        baseLocale.tableFiches(VENTES).hook('creating').unsubscribe(panne);
      }
      const inchangee = JSON.stringify(await etatBase()) === JSON.stringify(avant);
      const resultat = await restaurerSauvegarde(contenu, 'kofi');
      return {
        obtenu: {
          message,
          inchangee,
          resultat: [resultat.tablesRestaurees, resultat.lignesRestaurees],
          parcelles: await baseLocale.tableFiches(PARCELLES).toCollection().primaryKeys(),
          structure: (await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur,
          derniere: (await baseLocale.journal.orderBy('sequence').last())?.details,
          verification: await verifierJournal(),
        },
        attendu: {
          message: 'disque plein',
          inchangee: true,
          resultat: [2, 2],
          parcelles: ['1'],
          structure: contenu.structure,
          derniere: 'tables=2;lignes=2',
          verification: { intact: true, total: 2 },
        },
      };
    },
  },
  {
    nom: 'exemples générés deux fois puis effacés',
    async executer() {
      await viderBase();
      const nombres = [await genererExemples('awa'), await genererExemples('awa'), await effacerExemples('awa')];
      return {
        obtenu: { nombres, verification: await verifierJournal() },
        attendu: { nombres: [15, 0, 15], verification: { intact: true, total: 3 } },
      };
    },
  },
  {
    nom: 'sauvegarde chiffrée : aller-retour et chaque refus',
    async executer() {
      const contenu = {
        application: 'com.talmor.terres_vives',
        exporte_le: '2026-06-01T10:00:00.000Z',
        structure: { ...structureParDefaut },
        [PARCELLES]: [{ id: 'p1', nom_parcelle: 'Bas-fond « nord »' }],
      } as ContenuSauvegarde;
      const enveloppe = await chiffrerSauvegarde(contenu, 'igname', 1000);
      const change = (cle: 'sel' | 'iv' | 'donnees') => ({
        ...enveloppe,
        [cle]: enveloppe[cle].map((octet, i) => (i === 0 ? octet ^ 1 : octet)),
      });
      return {
        obtenu: {
          retour: await dechiffrerSauvegarde(enveloppe, 'igname'),
          refus: [
            await refus(dechiffrerSauvegarde(enveloppe, 'ignamE')),
            await refus(dechiffrerSauvegarde(change('sel'), 'igname')),
            await refus(dechiffrerSauvegarde(change('iv'), 'igname')),
            await refus(dechiffrerSauvegarde(change('donnees'), 'igname')),
          ],
          courte: await refus(chiffrerSauvegarde(contenu, 'manio', 1000)),
        },
        attendu: {
          retour: contenu,
          refus: Array(4).fill('Phrase de sauvegarde incorrecte, ou fichier de sauvegarde modifié ou abîmé.'),
          courte: MESSAGE_PHRASE_COURTE,
        },
      };
    },
  },
  {
    nom: 'sans Web Crypto, SHA-256, PBKDF2 et les UUID donnent les mêmes résultats',
    async executer() {
      const calculer = async () => ({
        sha: octetsVersHex(await sha256(octetsUtf8('Récolte|plantain'))),
        pbkdf2: octetsVersHex(await pbkdf2Sha256(octetsUtf8('passwd'), octetsUtf8('salt'), 1, 64)),
        pin: await hacherSecret('012345', '00112233445566778899aabbccddeeff', 2000),
        uuid: /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(uuidAleatoire()),
      });
      const avec = await calculer();
      const sans = await sansWebCrypto(async () => ({
        ...(await calculer()),
        subtilAbsent: globalThis.crypto.subtle === undefined,
      }));
      return { obtenu: sans, attendu: { ...avec, uuid: true, subtilAbsent: true } };
    },
  },
  {
    nom: 'hacherSecret à 600 000 itérations',
    async executer() {
      return {
        obtenu: await hacherSecret('123456', '000102030405060708090a0b0c0d0e0f'),
        attendu: '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c',
      };
    },
  },
];
