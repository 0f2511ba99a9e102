import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { FicheModule } from '../../foundation/modules/types';
import { estampilleStore } from '../../foundation/modules/enveloppe';
import { enregistrerFiche, supprimerFiches } from '../../foundation/store/fiches';
import { lireConflitsEnAttente } from '../../foundation/synchro/conflitsEnAttente';
import { ecouterTablesModifiees } from '../../foundation/store/annonces';
import { ecrireListeTombstones, lireTombstones } from '../../foundation/store/tombstones';
import type { Changement } from '../etat/etatPartage';
import { etatServeurWifiInitial } from '../etat/etatDonnees';
import {
  exporterPaquetSync,
  importerFichierPaquet,
  importerPaquetSync,
  MESSAGE_IMPORT_EN_COURS,
  type EtatPaquetRacine,
  type RacinePaquet,
} from './operationsPaquet';
import {
  MESSAGE_IMPORT_MAGASIN,
  MESSAGE_PAQUET_FORME,
  MESSAGE_PAQUET_NON_JSON,
  MESSAGE_PAQUET_SANS_ID,
  MESSAGE_PAQUET_TROP_LOURD,
  TAILLE_MAX_PAQUET_OCTETS,
} from '../services/synchro/paquetSynchronisation';
import { lireFiche, lireFichesTable, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { panneMagasinApres } from '../../modules/essais/fichesModules';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';

const [PARCELLES, TRAVAUX, , RECOLTES] = modulesMetier.map((module) => module.table);

const fiche = (id: string, version = 1, champs: Record<string, unknown> = {}) =>
  ({
    id,
    op_uuid: `op-${id}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-05-01T08:00:00.000Z',
    modifie_le: '2026-05-01T08:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    nom: `fiche ${id}`,
    ...champs,
  }) as FicheModule;

function racineEssai(etat: Partial<EtatPaquetRacine> = {}) {
  let courant: EtatPaquetRacine = {
    messageEquipe: '',
    paquetSyncEnCours: false,
    utilisateurCourant: null,
    modeCollaborateur: false,
    conflitsSync: [],
    conflitsReportes: false,
    etatServeurWifi: { ...etatServeurWifiInitial },
    ...etat,
  };
  const racine = {
    lireEtat: () => courant,
    mettreAJour: (changement: Changement<EtatPaquetRacine>) => {
      courant = { ...courant, ...(typeof changement === 'function' ? changement(courant) : changement) };
    },
    synchroniserPosteMaitre: vi.fn(),
  } satisfies RacinePaquet;
  return racine;
}

/** Saves through a stand-in host and hands back the files written. */
function hoteQuiEnregistre() {
  const fichiers: { nom: string; texte: string }[] = [];
  vi.stubGlobal('__TALMOR__', {
    invoke: async (_commande: string, args: Record<string, unknown>) => {
      fichiers.push({ nom: String(args.nomFichier), texte: Buffer.from(String(args.contenuBase64), 'base64').toString('utf8') });
      return `C:\\Documents\\TALMOR\\${String(args.nomFichier)}`;
    },
  });
  return fichiers;
}

const fichierTexte = (texte: string) => new Blob([texte], { type: 'application/json' });

async function contenuBase() {
  const contenu: Record<string, FicheModule[]> = {};
  for (const { table } of modulesMetier) contenu[table] = await lireFichesTable(table);
  return contenu;
}

/** The tables the store announced since the test began. */
let annoncees: string[] = [];
let arreterEcoute = () => undefined as void;

beforeEach(async () => {
  await viderBase();
  annoncees = [];
  arreterEcoute = ecouterTablesModifiees((tables) => annoncees.push(...tables));
});

afterEach(() => {
  arreterEcoute();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('export d’un paquet', () => {
  it('enregistre les fiches hors formation et les suppressions, et le dit', async () => {
    const fichiers = hoteQuiEnregistre();
    await placerFiches(PARCELLES, [fiche('p1'), fiche('p2', 1, { est_formation: true })]);
    await ecrireListeTombstones([{ table: TRAVAUX, id: 't9', deleted_at: 'x', deleted_by: 'y' }]);
    const racine = racineEssai();
    await exporterPaquetSync(racine);
    expect(fichiers).toHaveLength(1);
    expect(fichiers[0].nom).toMatch(/^sync-tvx-\d+\.json$/);
    const paquet = JSON.parse(fichiers[0].texte);
    expect(paquet.tables[PARCELLES]).toEqual([fiche('p1')]);
    expect(paquet.tombstones).toHaveLength(1);
    expect(racine.lireEtat().messageEquipe).toBe(
      `Paquet de synchronisation exporté (incluant 1 suppression(s)). Fichier enregistré dans : C:\\Documents\\TALMOR\\${fichiers[0].nom}`,
    );
    expect(racine.lireEtat().paquetSyncEnCours).toBe(false);
  });

  it('un appareil qui n’a que des fiches de formation écrit des tables vides', async () => {
    const fichiers = hoteQuiEnregistre();
    await placerFiches(RECOLTES, [fiche('r1', 1, { est_formation: true })]);
    await exporterPaquetSync(racineEssai());
    const paquet = JSON.parse(fichiers[0].texte);
    expect(Object.values(paquet.tables)).toEqual(modulesMetier.map(() => []));
  });

  it('un enregistrement refusé ne donne que son message', async () => {
    vi.stubGlobal('__TALMOR__', { invoke: async () => Promise.reject(new Error('disque plein')) });
    const racine = racineEssai();
    await exporterPaquetSync(racine);
    expect(racine.lireEtat().messageEquipe).toBe("Échec d'enregistrement Windows : disque plein");
  });
});

describe('import d’un paquet', () => {
  it('un paquet exporté ici puis importé ailleurs redonne les mêmes fiches ; le réimporter n’ajoute rien', async () => {
    const fichiers = hoteQuiEnregistre();
    await placerFiches(PARCELLES, [fiche('p1'), fiche('p2', 3)]);
    await placerFiches(RECOLTES, [fiche('r1', 2)]);
    await exporterPaquetSync(racineEssai());
    const avant = await contenuBase();
    await viderBase();

    const racine = racineEssai();
    await importerFichierPaquet(racine, fichierTexte(fichiers[0].texte));
    expect(racine.lireEtat().messageEquipe).toBe('Synchronisation : 3 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await contenuBase()).toEqual(avant);
    expect(annoncees).toContain(PARCELLES);

    await importerFichierPaquet(racine, fichierTexte(fichiers[0].texte));
    expect(racine.lireEtat().messageEquipe).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await contenuBase()).toEqual(avant);
  });

  it('remplace une version plus ancienne telle que reçue, signale un conflit à version égale, ignore une version plus basse', async () => {
    await placerFiches(PARCELLES, [fiche('ancienne', 1), fiche('egale', 2), fiche('recente', 5)]);
    const recue = { ...fiche('ancienne', 4, { nom: 'neuf' }), op_uuid: 'op-paquet', modifie_le: '2026-06-01T00:00:00.000Z' };
    const paquet = {
      tables: { [PARCELLES]: [recue, fiche('egale', 2, { nom: 'autre' }), fiche('recente', 3, { nom: 'vieux' })] },
      tombstones: [],
    };
    const racine = racineEssai({ conflitsSync: [] });
    await importerFichierPaquet(racine, fichierTexte(JSON.stringify(paquet)));
    expect(racine.lireEtat().messageEquipe).toBe('Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(await lireFiche(PARCELLES, 'ancienne')).toEqual(recue);
    expect((await lireFiche(PARCELLES, 'recente'))?.nom).toBe('fiche recente');
    const [conflit] = racine.lireEtat().conflitsSync;
    expect(conflit).toMatchObject({ table: PARCELLES, id: 'egale', source: 'paquet', local: fiche('egale', 2) });
    // Kept like every conflict: a reload brings it back until it is settled.
    expect(await lireConflitsEnAttente()).toEqual([conflit]);
    // The same package again finds it pending: not doubled, and the dialog opens on it once more.
    racine.mettreAJour({ conflitsReportes: true });
    await importerFichierPaquet(racine, fichierTexte(JSON.stringify(paquet)));
    expect(racine.lireEtat()).toMatchObject({ conflitsSync: [conflit], conflitsReportes: false });
    expect(await lireConflitsEnAttente()).toEqual([conflit]);
  });

  it('applique les suppressions avant de fusionner, en les comptant, et garde les marqueurs des fiches restées absentes', async () => {
    await placerFiches(TRAVAUX, [fiche('t1'), fiche('t2')]);
    const paquet = {
      tables: { [TRAVAUX]: [fiche('t1')] },
      tombstones: [
        { table: TRAVAUX, id: 't1', deleted_at: '2026-06-01T00:00:00.000Z', deleted_by: 'awa' },
        { table: TRAVAUX, id: 'absente', deleted_at: '2026-06-01T00:00:00.000Z', deleted_by: 'awa' },
      ],
    };
    const racine = racineEssai();
    await importerFichierPaquet(racine, fichierTexte(JSON.stringify(paquet)));
    // The package still carries t1: deletions run first, then the merge adds it back as received, and
    // its marker goes with it, since a record never sits beside its own marker.
    expect(racine.lireEtat().messageEquipe).toBe('Synchronisation : 1 ajouté(s), 0 mis à jour, 1 supprimé(s), 0 conflit(s) à arbitrer.');
    expect((await lireTombstones()).map((marqueur) => marqueur.id)).toEqual(['absente']);
    expect((await lireEntreesJournal()).filter((entree) => entree.action === 'SYNC_TOMBSTONES').length).toBe(1);
  });

  it('dit, et seulement alors, qu’une fiche supprimée ici revient parce qu’elle a été modifiée là-bas après la copie supprimée', async () => {
    const copie = await enregistrerFiche(PARCELLES, { id: 'p1', nom: 'commun' }, 'awa');
    await enregistrerFiche(PARCELLES, { id: 'p2', nom: 'commun' }, 'awa');
    await supprimerFiches(PARCELLES, ['p1', 'p2'], 'awa');
    const modifieeLabas = estampilleStore({ nom: 'corrigé là-bas' }, { id: 'p1', operation: 'op-labas' }, copie, '2026-12-01T00:00:00.000Z', false);
    const racine = racineEssai();
    await importerFichierPaquet(racine, fichierTexte(JSON.stringify({ tables: { [PARCELLES]: [modifieeLabas, fiche('p3')] }, tombstones: [] })));
    expect(racine.lireEtat().messageEquipe).toBe(
      "Synchronisation : 2 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer. Dont 1 fiche(s) supprimée(s) ici et revenue(s), car modifiée(s) sur l'autre appareil après la copie supprimée.",
    );
    expect((await lireFiche(PARCELLES, 'p1'))?.nom).toBe('corrigé là-bas');
    expect((await lireTombstones()).map((marqueur) => marqueur.id)).toEqual(['p2']);
  });

  it.each([
    ['du JSON illisible', '{"tables": ', MESSAGE_PAQUET_NON_JSON],
    ['un objet qui n’est pas un paquet', '{"application": "com.talmor.terres_vives", "parcelles": []}', MESSAGE_PAQUET_FORME],
    ['des fiches sans identifiant', JSON.stringify({ tables: { [PARCELLES]: [fiche('n1'), { nom: 'x' }] }, tombstones: [{ table: PARCELLES, id: 'p1' }] }), MESSAGE_PAQUET_SANS_ID],
  ])('refuse %s sans rien changer', async (_cas, texte, message) => {
    await placerFiches(PARCELLES, [fiche('p1')]);
    const avant = await contenuBase();
    const racine = racineEssai();
    await importerFichierPaquet(racine, fichierTexte(texte));
    expect(racine.lireEtat().messageEquipe).toBe(message);
    expect(await contenuBase()).toEqual(avant);
    expect(await lireTombstones()).toEqual([]);
    expect((await lireEntreesJournal()).length).toBe(0);
  });

  it('refuse un fichier trop lourd sans le lire', async () => {
    const lire = vi.fn();
    const enorme = { size: TAILLE_MAX_PAQUET_OCTETS + 1, text: lire, arrayBuffer: lire } as unknown as Blob;
    const racine = racineEssai();
    await importerFichierPaquet(racine, enorme);
    expect(racine.lireEtat().messageEquipe).toBe(MESSAGE_PAQUET_TROP_LOURD);
    expect(lire).not.toHaveBeenCalled();
  });

  it('un stockage qui cède le dit sans accuser le fichier, n’importe rien, pas même les suppressions, et libère les boutons', async () => {
    await placerFiches(TRAVAUX, [fiche('t1')]);
    const avant = await contenuBase();
    // The store refuses the new record as a full disk does: the import's one transaction aborts.
    const reparer = panneMagasinApres(PARCELLES, 0);
    const racine = racineEssai({ etatServeurWifi: { ...etatServeurWifiInitial, actif: true } });
    try {
      const paquet = { tables: { [PARCELLES]: [fiche('p1')] }, tombstones: [{ table: TRAVAUX, id: 't1', deleted_at: 'x', deleted_by: 'y' }] };
      await importerFichierPaquet(racine, fichierTexte(JSON.stringify(paquet)));
    } finally {
      reparer();
    }
    expect(racine.lireEtat().messageEquipe).toBe(MESSAGE_IMPORT_MAGASIN);
    expect(MESSAGE_IMPORT_MAGASIN).not.toMatch(/invalide/);
    expect(racine.lireEtat().paquetSyncEnCours).toBe(false);
    expect(await contenuBase()).toEqual(avant);
    expect(await lireTombstones()).toEqual([]);
    expect(await lireEntreesJournal()).toEqual([]);
    expect(racine.synchroniserPosteMaitre).not.toHaveBeenCalled();

    // Nothing was half done: the same file imported again does it all.
    const paquet = { tables: { [PARCELLES]: [fiche('p1')] }, tombstones: [{ table: TRAVAUX, id: 't1', deleted_at: 'x', deleted_by: 'y' }] };
    await importerFichierPaquet(racine, fichierTexte(JSON.stringify(paquet)));
    expect(racine.lireEtat().messageEquipe).toBe('Synchronisation : 1 ajouté(s), 0 mis à jour, 1 supprimé(s), 0 conflit(s) à arbitrer.');
  });

  it('un second import demandé pendant le premier ne démarre rien', async () => {
    const racine = racineEssai();
    const texte = JSON.stringify({ tables: { [PARCELLES]: [fiche('p1')] } });
    const premier = importerFichierPaquet(racine, fichierTexte(texte));
    expect(racine.lireEtat()).toMatchObject({ paquetSyncEnCours: true, messageEquipe: MESSAGE_IMPORT_EN_COURS });
    await importerFichierPaquet(racine, fichierTexte(JSON.stringify({ tables: { [PARCELLES]: [fiche('p2')] } })));
    await premier;
    expect((await lireFichesTable(PARCELLES)).map((f) => f.id)).toEqual(['p1']);
  });

  it('vide le champ de fichier pour qu’on puisse rechoisir le même, et prévient le partage en cours', async () => {
    const racine = racineEssai({ etatServeurWifi: { ...etatServeurWifiInitial, actif: true } });
    const champ = { value: 'C:\\fakepath\\sync.json', files: [fichierTexte('{"tables": {}}')] };
    await importerPaquetSync(racine, { target: champ } as never);
    expect(champ.value).toBe('');
    expect(racine.lireEtat().messageEquipe).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(racine.synchroniserPosteMaitre).toHaveBeenCalledTimes(1);
  });
});
