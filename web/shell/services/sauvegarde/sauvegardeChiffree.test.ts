import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { journaliser } from '../../../foundation/journal/journal';
import { lireEntreesJournal } from '../../../foundation/journal/lectureJournal';
import { chiffrerSauvegarde, type ContenuSauvegarde } from '../../../foundation/sauvegarde/sauvegarde';
import { ajouterCompte } from '../../../foundation/store/comptes';
import { lireFichesTable, placerFiches } from '../../../foundation/store/fichesBrutes';
import { viderBase } from '../../../foundation/essais/viderBase';
import { structureParDefaut } from '../../../foundation/store/types';
import {
  apercuRestauration,
  construireContenuSauvegarde,
  exporterSauvegarde,
  lireSauvegarde,
  MESSAGE_PAS_JSON,
  MESSAGE_SAUVEGARDE_INVALIDE,
  messageExport,
  messageRestauration,
  nomFichierSauvegarde,
  phraseAcceptee,
  restaurerContenu,
} from './sauvegardeChiffree';
import { ficheEssai } from '../../../foundation/essais/ficheEssai';

const PARCELLES = 'parcelles_terres_vives';
const RECOLTES = 'recoltes_terres_vives';
const ITERATIONS = 1_000;
const structure = { ...structureParDefaut, nomOrganisme: 'Ferme des Collines', logoDataUrl: 'data:image/png;base64,iVBORw0KGgo=' };

beforeEach(async () => {
  await viderBase();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('la phrase et le nom du fichier', () => {
  it.each([
    ['', false],
    ['cinq5', false],
    ['six666', true],
    ['une phrase bien plus longue que six caractères', true],
  ])('« %s » acceptée : %s', (phrase, acceptee) => {
    expect(phraseAcceptee(phrase)).toBe(acceptee);
  });

  it('deux exports dans la même seconde ont deux noms', () => {
    expect(nomFichierSauvegarde(1_780_000_000_001)).toBe('tvx-sauvegarde-1780000000001.talmor.json');
    expect(nomFichierSauvegarde(1_780_000_000_002)).not.toBe(nomFichierSauvegarde(1_780_000_000_001));
  });
});

describe('le contenu exporté', () => {
  it("porte l'identité en mémoire et chaque table de module entière, exemples et formation compris, sans comptes ni journal", async () => {
    await placerFiches(PARCELLES, [ficheEssai('p1'), ficheEssai('p2', { est_exemple: true }), ficheEssai('p3', { est_formation: true })]);
    await ajouterCompte({ id: 'c1', identifiant: 'awa' } as never);
    await journaliser('awa', 'CREATION', PARCELLES, 'p1');
    const contenu = await construireContenuSauvegarde(structure, new Date('2026-06-01T10:00:00.000Z'));
    expect(Object.keys(contenu)).toEqual([
      'application',
      'exporte_le',
      'structure',
      'parcelles_terres_vives',
      'travaux_main_oeuvre_domaine',
      'intrants_hangar_terres_vives',
      RECOLTES,
      'ventes_tresorerie_terres_vives',
    ]);
    expect(contenu.application).toBe('com.talmor.terres_vives');
    expect(contenu.exporte_le).toBe('2026-06-01T10:00:00.000Z');
    expect(contenu.structure).toEqual(structure);
    expect((contenu[PARCELLES] as unknown[]).length).toBe(3);
  });

  it('enregistre un fichier JSON indenté que la phrase relit', async () => {
    const base64: string[] = [];
    vi.stubGlobal('__TALMOR__', {
      invoke: async (commande: string, args: Record<string, unknown>) => {
        expect(commande).toBe('enregistrer_fichier_local');
        expect(args.nomFichier).toMatch(/^tvx-sauvegarde-\d+\.talmor\.json$/);
        expect(args.ouvrirApres).toBe(false);
        base64.push(String(args.contenuBase64));
        return 'C:\\Users\\awa\\Documents\\TALMOR Terres Vives Pro\\sauvegarde.talmor.json';
      },
    });
    await placerFiches(RECOLTES, [ficheEssai('r1')]);
    const resultat = await exporterSauvegarde(structure, 'phrase-secrete', ITERATIONS);
    vi.unstubAllGlobals();
    expect(messageExport(resultat)).toBe(
      'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : C:\\Users\\awa\\Documents\\TALMOR Terres Vives Pro\\sauvegarde.talmor.json',
    );
    const texte = Buffer.from(base64[0], 'base64').toString('utf8');
    expect(texte).toContain('\n  "version": 1,');
    const relu = await lireSauvegarde(texte, 'phrase-secrete');
    expect(relu[RECOLTES]).toEqual([ficheEssai('r1')]);
  });

  it("un enregistrement refusé donne son seul message", () => {
    expect(messageExport({ ok: false, message: "Échec d'enregistrement Windows : disque plein" })).toBe(
      "Échec d'enregistrement Windows : disque plein",
    );
  });
});

describe('la lecture et la restauration', () => {
  async function fichier(contenu: ContenuSauvegarde, phrase = 'phrase-secrete') {
    return JSON.stringify(await chiffrerSauvegarde(contenu, phrase, ITERATIONS), null, 2);
  }

  const contenu = (): ContenuSauvegarde => ({
    application: 'com.talmor.terres_vives',
    exporte_le: '2026-06-01T10:00:00.000Z',
    structure,
    [PARCELLES]: [ficheEssai('p1'), ficheEssai('p2')],
    [RECOLTES]: [],
  });

  it.each([
    ["un fichier qui n'est pas du JSON", async () => 'pas du json', 'phrase-secrete', MESSAGE_PAS_JSON],
    ['un JSON qui n’est pas une enveloppe', async () => '[1,2]', 'phrase-secrete', MESSAGE_PAS_JSON],
    ['une mauvaise phrase', () => fichier(contenu()), 'autre-phrase', MESSAGE_SAUVEGARDE_INVALIDE],
    [
      'un fichier abîmé',
      async () => {
        const enveloppe = JSON.parse(await fichier(contenu()));
        enveloppe.donnees[10] ^= 1;
        return JSON.stringify(enveloppe);
      },
      'phrase-secrete',
      MESSAGE_SAUVEGARDE_INVALIDE,
    ],
  ])('%s est refusé avec un message clair', async (_nom, texte, phrase, message) => {
    await expect(lireSauvegarde(await texte(), phrase)).rejects.toThrow(message);
  });

  it("l'aperçu nomme les modules et l'identité que la restauration remplace", () => {
    expect(apercuRestauration(contenu())).toMatchObject({
      modules: [
        { nom: 'Parcelles, Hectares & Cycles de Cultures', fiches: 2 },
        { nom: 'Récoltes Vivrières & Cultures de Rente', fiches: 0 },
      ],
      nomOrganisme: 'Ferme des Collines',
    });
    const { structure: _s, ...sansIdentite } = contenu();
    expect(apercuRestauration(sansIdentite as ContenuSauvegarde).nomOrganisme).toBeUndefined();
  });

  it('restaure deux fois de suite : mêmes données, deux entrées de journal, les tables absentes intactes', async () => {
    await placerFiches('ventes_tresorerie_terres_vives', [ficheEssai('v1')]);
    await placerFiches(PARCELLES, [ficheEssai('ancienne')]);
    for (let i = 0; i < 2; i++) {
      const resultat = await restaurerContenu(await lireSauvegarde(await fichier(contenu()), 'phrase-secrete'), 'awa');
      expect(messageRestauration(resultat)).toBe('Sauvegarde restaurée : 2 module(s), 2 fiche(s).');
    }
    expect((await lireFichesTable(PARCELLES)).map((f) => f.id)).toEqual(['p1', 'p2']);
    expect((await lireFichesTable('ventes_tresorerie_terres_vives')).length).toBe(1);
    expect((await lireEntreesJournal()).map((e) => e.action)).toEqual(['RESTAURATION_SAUVEGARDE', 'RESTAURATION_SAUVEGARDE']);
  });

  it("une restauration en échec laisse les données telles qu'elles étaient et dit pourquoi", async () => {
    await placerFiches(PARCELLES, [ficheEssai('ancienne')]);
    const abime = { ...contenu(), [RECOLTES]: [{ sans: 'identifiant' }] };
    await expect(restaurerContenu(abime, 'awa')).rejects.toThrow(
      "La restauration a échoué : Sauvegarde illisible : la fiche n° 1 de la table « recoltes_terres_vives » n'a pas d'identifiant. Vos données n'ont pas été modifiées.",
    );
    expect((await lireFichesTable(PARCELLES)).map((f) => f.id)).toEqual(['ancienne']);
    expect((await lireEntreesJournal()).length).toBe(0);
  });
});
