// Wide-screen form layout: which row each field stands in and what share of the
// row it takes. Pure and stateless: it is worked out afresh at every render.
import type { DescripteurChamp } from '../../foundation/modules/types';
import {
  motDansLibelle,
  motifAdresseOuOrganisme,
  motifCodeCourt,
  motifMontantOuMesure,
  motifNombreCourt,
  motifNomOuIntitule,
  motifTexteLong,
} from './motifsCles';

export const maxChampsParLigne = 4;

export type ProfilLargeur = 'pleine_largeur' | 'etendu' | 'genereux' | 'modere' | 'compact';

export const poidsProfils: Readonly<Record<ProfilLargeur, number>> = {
  pleine_largeur: 100,
  etendu: 40,
  genereux: 30,
  modere: 20,
  compact: 10,
};

export interface ProfilChamp {
  profil: ProfilLargeur;
  poidsBase: number;
}

/** The place of one field in the wide form. */
export interface PlacementChamp {
  cle: string;
  profil: ProfilLargeur;
  poidsBase: number;
  /** Share of its row's width; the shares of one row add up to 100. */
  pourcentage: number;
  ligneIndex: number;
}

export type ChampAgence = Pick<DescripteurChamp, 'cle' | 'libelle' | 'options' | 'court'> & {
  type?: string;
};

const libelleAge = motDansLibelle('âge|age');
const libelleNomComplet = motDansLibelle('nom\\s+complet');
const libelleAdresse = motDansLibelle('adresse');
const libelleLieuOuTelephone = motDansLibelle('ville|commune|localit[ée]|t[ée]l[ée]phone');
const debutCodeOuReference = /^(?:code|ref|reference|numero|num|matricule)(?:_|$)/i;
const plafondOptionCourte = 24;

function profil(nom: ProfilLargeur): ProfilChamp {
  return { profil: nom, poidsBase: poidsProfils[nom] };
}

/** The width profile of a field from its type, its key and its label; first rule wins. */
export function profilLargeurChamp(champ: ChampAgence): ProfilChamp {
  const cle = (champ.cle ?? '').trim();
  const libelle = (champ.libelle ?? '').trim();
  const type = (champ.type ?? 'texte').toLowerCase();

  if (type === 'textarea' || motifTexteLong.test(cle)) return profil('pleine_largeur');
  if (motifNombreCourt.test(cle) || libelleAge.test(libelle)) return profil('compact');
  if ((type === 'entier' || type === 'decimal') && !motifMontantOuMesure.test(cle)) return profil('compact');
  if (['date', 'montant', 'calcule', 'statut', 'booleen'].includes(type)) return profil('modere');
  if (debutCodeOuReference.test(cle) || type === 'reference') return profil('modere');
  if (type === 'select') {
    const optionLongue = (champ.options ?? []).some((option) => option.length > plafondOptionCourte);
    return profil(optionLongue || motifAdresseOuOrganisme.test(cle) ? 'genereux' : 'modere');
  }
  if (motifNomOuIntitule.test(cle) || libelleNomComplet.test(libelle)) return profil('etendu');
  if (motifAdresseOuOrganisme.test(cle) || libelleAdresse.test(libelle)) return profil('genereux');
  if (motifCodeCourt.test(cle) || libelleLieuOuTelephone.test(libelle)) return profil('modere');
  if (champ.court) return profil('modere');
  return profil('genereux');
}

interface Case {
  cle: string;
  profil: ProfilLargeur;
  poids: number;
}

const somme = (ligne: readonly Case[]) => ligne.reduce((total, caseChamp) => total + caseChamp.poids, 0);

function construireLignes(cases: readonly Case[]): Case[][] {
  const lignes: Case[][] = [];
  let courante: Case[] = [];
  const fermer = () => {
    if (courante.length > 0) lignes.push(courante);
    courante = [];
  };
  for (const caseChamp of cases) {
    if (caseChamp.poids >= 100) {
      fermer();
      lignes.push([caseChamp]);
      continue;
    }
    if (courante.length > 0 && (somme(courante) + caseChamp.poids > 100 || courante.length >= maxChampsParLigne)) {
      fermer();
    }
    courante.push(caseChamp);
  }
  fermer();
  return lignes;
}

/** One pass that gives a short field left alone on its row a place beside its neighbours. */
function equilibrer(lignes: Case[][]): void {
  let index = 1;
  while (index < lignes.length) {
    const ligne = lignes[index];
    const precedente = lignes[index - 1];
    const seul = ligne.length === 1 && ligne[0].poids <= 30 && precedente[0].poids < 100;
    if (seul && precedente.length < maxChampsParLigne && somme(precedente) + ligne[0].poids <= 115) {
      precedente.push(ligne[0]);
      lignes.splice(index, 1);
      continue;
    }
    if (seul && precedente.length >= 2) ligne.unshift(precedente.pop() as Case);
    index += 1;
  }
}

/** Every field's row and share of the row, keyed by field key. */
export function agencerFormulaire(champs: readonly ChampAgence[]): Record<string, PlacementChamp> {
  const cases = champs.map((champ) => {
    const { profil: nom, poidsBase } = profilLargeurChamp(champ);
    return { cle: champ.cle, profil: nom, poids: poidsBase };
  });
  const lignes = construireLignes(cases);
  equilibrer(lignes);
  const placements: Record<string, PlacementChamp> = {};
  lignes.forEach((ligne, ligneIndex) => {
    const pourcentages = repartirPourcentages(ligne.map((caseChamp) => caseChamp.poids));
    ligne.forEach((caseChamp, position) => {
      placements[caseChamp.cle] = {
        cle: caseChamp.cle,
        profil: caseChamp.profil,
        poidsBase: caseChamp.poids,
        pourcentage: pourcentages[position],
        ligneIndex,
      };
    });
  });
  return placements;
}

const pourcentageMinimum = 10;
// Shares computed from different weights are compared as equal within this margin.
const egaliteFractions = 1e-9;

/** Integer percentages of a row, in row order, adding up to 100. */
export function repartirPourcentages(poids: readonly number[]): number[] {
  if (poids.length === 0) return [];
  if (poids.length === 1) return [100];
  const total = poids.reduce((a, b) => a + b, 0);
  if (total === 100) return [...poids];
  const parts = poids.map((p) => (p / total) * 100);
  const pourcentages = parts.map((part) => Math.max(pourcentageMinimum, Math.floor(part)));
  let manquants = 100 - pourcentages.reduce((a, b) => a + b, 0);
  const ordre = parts
    .map((part, index) => ({ index, fraction: part - Math.floor(part), poids: poids[index] }))
    .sort((a, b) => {
      if (Math.abs(a.fraction - b.fraction) > egaliteFractions) return b.fraction - a.fraction;
      if (a.poids !== b.poids) return b.poids - a.poids;
      return a.index - b.index;
    });
  for (let rang = 0; manquants > 0; rang = (rang + 1) % ordre.length, manquants -= 1) {
    pourcentages[ordre[rang].index] += 1;
  }
  return pourcentages;
}
