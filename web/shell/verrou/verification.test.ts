import { describe, expect, it } from 'vitest';
import type { Compte } from '../../foundation/secrets/compte';
import { filtrerPin } from './pin';
import { comptesProposes, controlerSaisie, etatPin, identifiantInitial, statutPin } from './verification';

const compte = (identifiant: string, role: Compte['role'] = 'operateur', actif = true): Compte => ({
  id: `id-${identifiant}`,
  identifiant,
  nom_affiche: identifiant,
  nom_complet: identifiant.toUpperCase(),
  role,
  sel_hex: '00'.repeat(16),
  pin_hash_hex: '0'.repeat(64),
  actif,
  cree_le: '2026-01-01T00:00:00.000Z',
});

const zoe = compte('zoe');
const awa = compte('Awa', 'proprietaire');
const bintou = compte('bintou', 'gestionnaire');
const revoque = compte('ancien', 'lecteur', false);
const comptes = [zoe, revoque, bintou, awa];

describe('comptes proposés', () => {
  it("le Propriétaire d'abord, puis par identifiant ; les révoqués sont écartés", () => {
    expect(comptesProposes(comptes).map((c) => c.identifiant)).toEqual(['Awa', 'bintou', 'zoe']);
  });

  it.each([
    [comptes, 'Awa'],
    [[revoque], 'ancien'],
    [[], ''],
  ])('identifiant de départ %#', (liste, attendu) => {
    expect(identifiantInitial(liste)).toBe(attendu);
  });
});

describe('controlerSaisie', () => {
  it.each([
    ['  ', '123456', 'Sélectionnez ou saisissez votre identifiant.'],
    ['awa', '12345', 'Saisissez votre code PIN personnel à 6 chiffres.'],
    ['inconnu', '123456', 'Identifiant introuvable sur cet appareil.'],
    ['ANCIEN', '123456', 'Ce compte a été révoqué par le Propriétaire.'],
  ])('%j avec %j : %s', (identifiant, pin, erreur) => {
    expect(controlerSaisie(comptes, identifiant, pin)).toEqual({ ok: false, erreur });
  });

  it("retrouve le compte quelle que soit la casse et malgré les blancs", () => {
    expect(controlerSaisie(comptes, '  aWA ', '123456')).toEqual({ ok: true, compte: awa });
  });
});

describe('état et ligne de statut du PIN', () => {
  it.each([
    ['', false, false, 'vide', 'Saisissez vos 6 chiffres'],
    ['123', false, false, 'saisie', 'Saisie en cours : 3 / 6 chiffres'],
    ['123456', false, false, 'saisie', '6 / 6 chiffres saisis — prêt à déverrouiller'],
    ['', true, false, 'erreur', 'Code PIN erroné — saisissez vos 6 chiffres'],
    ['123456', false, true, 'saisie', 'Vérification sécurisée…'],
  ])('PIN %j, erroné %s, vérification %s', (pin, errone, verification, etat, statut) => {
    expect(etatPin(pin, errone)).toBe(etat);
    expect(statutPin(pin, errone, verification)).toBe(statut);
  });

  it.each([
    ['12a3-4', '1234'],
    ['1234567', '123456'],
    [' 98 76 54 32', '987654'],
  ])('filtrerPin(%j) = %j', (texte, attendu) => {
    expect(filtrerPin(texte)).toBe(attendu);
  });
});
