import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { viderBase } from '../../foundation/essais/viderBase';
import { StockageEssai } from '../../foundation/essais/navigateurEssai';
import { lireConflitsWifi } from '../../foundation/lan';
import type { Compte } from '../../foundation/secrets/compte';
import { lireConflitsEnAttente } from '../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { panneMagasinApres } from '../../modules/essais/fichesModules';
import type { Changement } from '../etat/etatPartage';
import { garderEtMontrerConflit, montrerConflits, type EtatConflitsRacine } from './conflitsRacine';

const conflit = (id: string): ConflitSynchronisation => ({
  table: 'parcelles',
  id,
  local: { id, nom: 'ici' },
  distant: { id, nom: 'là' },
  source: 'wifi',
});

function racineEssai(etat: Partial<EtatConflitsRacine> = {}) {
  let courant: EtatConflitsRacine = { modeCollaborateur: false, utilisateurCourant: null, conflitsSync: [], conflitsReportes: false, ...etat };
  return {
    lireEtat: () => courant,
    mettreAJour: (changement: Changement<EtatConflitsRacine>) => {
      courant = { ...courant, ...(typeof changement === 'function' ? changement(courant) : changement) };
    },
  };
}

let stockage: StockageEssai;
beforeEach(async () => {
  stockage = new StockageEssai();
  vi.stubGlobal('localStorage', stockage);
  await viderBase();
});
afterEach(() => vi.unstubAllGlobals());

describe('montrerConflits', () => {
  it('rouvre la fenêtre reportée, sans doubler un conflit déjà en attente', () => {
    const racine = racineEssai({ conflitsSync: [conflit('p1')], conflitsReportes: true });
    montrerConflits(racine, [{ ...conflit('p1') }, conflit('p2')]);
    expect(racine.lireEtat()).toEqual(expect.objectContaining({ conflitsSync: [conflit('p1'), conflit('p2')], conflitsReportes: false }));
  });

  it('sans conflit, ne rouvre rien', () => {
    const racine = racineEssai({ conflitsSync: [conflit('p1')], conflitsReportes: true });
    montrerConflits(racine, []);
    expect(racine.lireEtat().conflitsReportes).toBe(true);
  });
});

describe('garderEtMontrerConflit', () => {
  const awa = { id: 'c-awa', identifiant: 'awa', nom_complet: 'Awa Diallo' } as Compte;

  it.each([
    ['le poste patron, dans son magasin', racineEssai(), () => lireConflitsEnAttente()],
    ['un téléphone, sous le compte connecté', racineEssai({ modeCollaborateur: true, utilisateurCourant: awa }), async () => lireConflitsWifi('c-awa')],
  ])('%s : gardé d’abord, puis montré', async (_cas, racine, gardes) => {
    expect(await garderEtMontrerConflit(racine, conflit('p1'))).toBe(true);
    expect(await gardes()).toEqual([conflit('p1')]);
    expect(racine.lireEtat().conflitsSync).toEqual([conflit('p1')]);
  });

  it.each([
    ['un magasin qui refuse', () => racineEssai(), () => panneMagasinApres('meta', 0)],
    ['un stockage plein', () => racineEssai({ modeCollaborateur: true, utilisateurCourant: awa }), () => {
      stockage.ecritureEnPanne = true;
      return () => undefined;
    }],
    ['un téléphone sans compte connu', () => racineEssai({ modeCollaborateur: true }), () => () => undefined],
  ])('%s : non gardé, non montré, et dit', async (_cas, faireRacine, panne) => {
    const racine = faireRacine();
    const retablir = panne();
    try {
      expect(await garderEtMontrerConflit(racine, conflit('p1'))).toBe(false);
    } finally {
      retablir();
    }
    expect(racine.lireEtat().conflitsSync).toEqual([]);
  });
});
