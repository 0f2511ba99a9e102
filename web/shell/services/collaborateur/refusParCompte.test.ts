import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installerNavigateur, type Navigateur } from '../../../foundation/essais/navigateurEssai';
import { lireRefusWifi } from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import { garderRefusCompte, refusCumules, reprendreRefusCompte } from './refusParCompte';

const awa = { id: 'c-awa', identifiant: 'awa', nom_complet: 'Awa Diallo' } as Compte;
const moussa = { id: 'c-moussa', identifiant: 'moussa', nom_complet: 'Moussa Keita' } as Compte;

let nav: Navigateur;
beforeEach(() => {
  nav = installerNavigateur();
});
afterEach(() => vi.unstubAllGlobals());

describe('les refus gardés pour un compte', () => {
  it('s’additionnent d’un envoi à l’autre, la dernière raison dite, et ne reviennent qu’une fois, à ce compte seul', () => {
    expect(garderRefusCompte(awa, { nombre: 1, raison: 'Enregistrement manquant.' })).toBe(true);
    expect(garderRefusCompte(awa, { nombre: 2, raison: 'Rôle Lecteur : accès strictement en lecture seule.' })).toBe(true);
    expect(reprendreRefusCompte(moussa)).toBeNull();
    expect(reprendreRefusCompte(awa)).toEqual({ nombre: 3, raison: 'Rôle Lecteur : accès strictement en lecture seule.' });
    expect(reprendreRefusCompte(awa)).toBeNull();
  });

  it('sans compte qui les porte, ni stockage qui les garde, ils ne sont pas pris pour gardés', () => {
    expect(garderRefusCompte(null, { nombre: 1, raison: 'x' })).toBe(false);
    nav.local.ecritureEnPanne = true;
    expect(garderRefusCompte(awa, { nombre: 1, raison: 'x' })).toBe(false);
    expect(lireRefusWifi('c-awa')).toBeNull();
    expect(reprendreRefusCompte(null)).toBeNull();
  });

  it('s’ajoutent à ceux que la bannière montre encore', () => {
    expect(refusCumules(null, { nombre: 1, raison: 'a' })).toEqual({ nombre: 1, raison: 'a' });
    expect(refusCumules({ nombre: 2, raison: 'a' }, { nombre: 1, raison: 'b' })).toEqual({ nombre: 3, raison: 'b' });
  });
});
