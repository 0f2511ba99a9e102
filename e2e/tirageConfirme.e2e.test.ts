import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { CODE_EXPRESS, HarnaisLan, snapshotDeDepart, TABLE_PARCELLES } from './essais/harnaisLan';

// The owner's computer killed between a pull's answer and the page's
// confirmation: the server, restarted over the same state folder, hands over
// again every acknowledged write the owner has not confirmed.
const REDACTEURS = 8;
const ECRITURES_PAR_REDACTEUR = 25;

let dossier: string;
let harnais: HarnaisLan;
let port = 0;

async function demarrer(): Promise<void> {
  harnais = HarnaisLan.lancer(join(dossier, 'etat'), join(dossier, 'pages'));
  const etat = await harnais.commande({ commande: 'demarrer', port: port || 65535, snapshot: await snapshotDeDepart() });
  expect(etat.actif).toBe(true);
  port = Number(etat.port);
}

async function api(chemin: string, corps?: object, jeton?: string): Promise<{ statut: number; json: Record<string, unknown> }> {
  const reponse = await fetch(`http://127.0.0.1:${port}${chemin}`, {
    method: corps === undefined ? 'GET' : 'POST',
    headers: { 'Content-Type': 'application/json', ...(jeton ? { Authorization: `Bearer ${jeton}` } : {}) },
    body: corps === undefined ? undefined : JSON.stringify(corps),
  });
  return { statut: reponse.status, json: (await reponse.json()) as Record<string, unknown> };
}

/** An express collaborator let in by the owner: the session's bearer token. */
async function jetonCollaborateur(): Promise<string> {
  const demande = await api('/api/wifi/rejoindre', { code: CODE_EXPRESS, device_label: 'Téléphone Android' });
  const demandeId = String(demande.json.demande_id);
  await harnais.commande({ commande: 'decider', demandeId, accepter: true });
  return String((await api(`/api/wifi/statut-demande?demande_id=${demandeId}`)).json.token);
}

/** Writers posting at once; the operation ids answered as saved. */
async function ecrire(jeton: string, tour: string): Promise<string[]> {
  const acquittees: string[] = [];
  await Promise.all(
    Array.from({ length: REDACTEURS }, async (_, redacteur) => {
      for (let i = 0; i < ECRITURES_PAR_REDACTEUR; i++) {
        const op = `op-${tour}-${redacteur}-${i}`;
        const record = { id: `p-${tour}-${redacteur}-${i}`, nom: `Parcelle ${i}` };
        const reponse = await api('/api/wifi/mutate', { op_uuid: op, type: 'upsert', table: TABLE_PARCELLES, record }, jeton);
        if (reponse.statut === 200 && reponse.json.ok === true) acquittees.push(op);
      }
    }),
  );
  return acquittees;
}

const ids = (tirees: Record<string, unknown>) => (tirees.mutations as { op_uuid: string }[]).map((m) => m.op_uuid);

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'talmor-tirage-'));
  await mkdir(join(dossier, 'pages'));
  await demarrer();
});

afterAll(async () => {
  await harnais?.tuer();
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

test('tué entre le tirage et la confirmation, le serveur redonne chaque écriture acquittée et non confirmée', async () => {
  const jeton = await jetonCollaborateur();
  const premieres = await ecrire(jeton, 'a');
  expect(premieres).toHaveLength(REDACTEURS * ECRITURES_PAR_REDACTEUR);
  // More writers post while the owner pulls and confirms what its store took of a first part.
  let tirees: string[] = [];
  const confirmation = async () => {
    tirees = ids(await harnais.commande({ commande: 'tirer', garder: true }));
    expect(await harnais.commande({ commande: 'confirmer', opUuids: tirees.slice(0, 60) })).toEqual({ confirmees: 60, ok: true });
  };
  const [suivantes] = await Promise.all([ecrire(jeton, 'b'), confirmation()]);
  const tireesA = tirees.filter((op) => op.startsWith('op-a-'));
  expect(new Set(tireesA)).toEqual(new Set(premieres));
  const confirmees = tirees.slice(0, 60);
  // Killed right after a pull's answer, before its confirmation.
  expect(ids(await harnais.commande({ commande: 'tirer', garder: true }))).toHaveLength(premieres.length - 60 + suivantes.length);
  await harnais.tuer();

  await demarrer();
  const remises = ids(await harnais.commande({ commande: 'tirer', garder: true }));
  const attendues = [...premieres.filter((op) => !confirmees.includes(op)), ...suivantes];
  expect(remises).toHaveLength(attendues.length);
  expect(new Set(remises)).toEqual(new Set(attendues));
  // Each in the order it was accepted, as the owner must apply them.
  expect(remises.filter((op) => op.startsWith('op-a-'))).toEqual(tireesA.slice(60));

  // A collaborator repeating a write of either part is told it is saved, and nothing is queued twice.
  const repetee = await api('/api/wifi/mutate', { op_uuid: confirmees[0], type: 'upsert', table: TABLE_PARCELLES, record: { id: 'x' } }, jeton);
  expect(repetee.json.idempotent).toBe(true);
  expect(ids(await harnais.commande({ commande: 'tirer', garder: true }))).toEqual(remises);
});
