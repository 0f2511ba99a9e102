// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  EVENEMENT_RETOUR_CALENDRIER,
  EVENEMENT_RETOUR_MODULE,
  EVENEMENT_RETOUR_VISUALISEUR,
} from '../../interface/evenementsRetour';
import { armerGardeHistorique, gererRetour, retourNavigateur, type CouchesRetour } from './retour';

type Couche = 'document' | 'attente' | 'sauvegarde' | 'conflits' | 'tiroir';

/** Layers open as named; every closing is logged in order. */
function couches(ouvertes: Couche[], journal: string[]): CouchesRetour {
  const a = (couche: Couche) => ouvertes.includes(couche);
  return {
    documentOuvert: a('document'),
    fermerDocument: () => journal.push('document'),
    navigationEnAttente: a('attente'),
    abandonnerNavigation: () => journal.push('attente'),
    sauvegardeOuverte: a('sauvegarde'),
    fermerSauvegarde: () => journal.push('sauvegarde'),
    dialogueConflits: a('conflits'),
    reporterConflits: () => journal.push('conflits'),
    tiroirOuvert: a('tiroir'),
    fermerTiroirs: () => journal.push('tiroir'),
    depiler: () => journal.push('pile'),
  };
}

function element(classe: string) {
  const div = document.createElement('div');
  div.className = classe;
  document.body.append(div);
}

let entendus: string[];
const ecouteurs: [string, (e: Event) => void][] = [];
function ecouter(nom: string, annuler = false) {
  const ecouteur = (evenement: Event) => {
    entendus.push(nom);
    if (annuler) evenement.preventDefault();
  };
  ecouteurs.push([nom, ecouteur]);
  window.addEventListener(nom, ecouteur);
}

beforeEach(() => {
  entendus = [];
});

afterEach(() => {
  for (const [nom, ecouteur] of ecouteurs.splice(0)) window.removeEventListener(nom, ecouteur);
  document.body.innerHTML = '';
});

describe('gererRetour ferme une couche à la fois, dans l’ordre', () => {
  it.each<[Couche[], string]>([
    [['document', 'attente', 'sauvegarde', 'conflits', 'tiroir'], 'document'],
    [['attente', 'sauvegarde', 'conflits', 'tiroir'], 'attente'],
    [['sauvegarde', 'conflits', 'tiroir'], 'sauvegarde'],
    [['conflits', 'tiroir'], 'conflits'],
    [['tiroir'], 'tiroir'],
    [[], 'pile'],
  ])('ouvertes %j : ferme %s', (ouvertes, attendu) => {
    const journal: string[] = [];
    gererRetour(couches(ouvertes, journal));
    expect(journal).toEqual([attendu]);
  });

  it('un visualiseur qui répond ferme sa couche, avant le calendrier et le reste', () => {
    element('talmor-doc-viewer-bg');
    element('talmor-cal-popover');
    ecouter(EVENEMENT_RETOUR_VISUALISEUR, true);
    ecouter(EVENEMENT_RETOUR_CALENDRIER);
    const journal: string[] = [];
    gererRetour(couches(['attente', 'tiroir'], journal));
    expect(entendus).toEqual([EVENEMENT_RETOUR_VISUALISEUR]);
    expect(journal).toEqual([]);
  });

  it('un visualiseur que personne n’annule laisse passer au calendrier, qui arrête tout', () => {
    element('talmor-doc-viewer-bg');
    element('talmor-cal-popover');
    ecouter(EVENEMENT_RETOUR_VISUALISEUR);
    ecouter(EVENEMENT_RETOUR_CALENDRIER);
    ecouter(EVENEMENT_RETOUR_MODULE, true);
    const journal: string[] = [];
    gererRetour(couches(['tiroir'], journal));
    expect(entendus).toEqual([EVENEMENT_RETOUR_VISUALISEUR, EVENEMENT_RETOUR_CALENDRIER]);
    expect(journal).toEqual([]);
  });

  it('le visualiseur ouvert par la coquille se ferme sans événement', () => {
    element('talmor-doc-viewer-bg');
    ecouter(EVENEMENT_RETOUR_VISUALISEUR, true);
    const journal: string[] = [];
    gererRetour(couches(['document'], journal));
    expect(entendus).toEqual([]);
    expect(journal).toEqual(['document']);
  });

  it('l’écran module garde la main quand il annule, sinon la pile se dépile', () => {
    const journal: string[] = [];
    ecouter(EVENEMENT_RETOUR_MODULE, true);
    gererRetour(couches([], journal));
    expect(journal).toEqual([]);
    for (const [nom, ecouteur] of ecouteurs.splice(0)) window.removeEventListener(nom, ecouteur);
    ecouter(EVENEMENT_RETOUR_MODULE);
    gererRetour(couches([], journal));
    expect(entendus).toEqual([EVENEMENT_RETOUR_MODULE, EVENEMENT_RETOUR_MODULE]);
    expect(journal).toEqual(['pile']);
  });

  it('le tiroir passe avant l’écran module, qui n’entend rien', () => {
    ecouter(EVENEMENT_RETOUR_MODULE, true);
    const journal: string[] = [];
    gererRetour(couches(['tiroir'], journal));
    expect(journal).toEqual(['tiroir']);
    expect(entendus).toEqual([]);
  });
});

describe('historique', () => {
  it('la garde remplace l’entrée courante et en ajoute une ; chaque retour du navigateur en remet une', () => {
    const longueur = history.length;
    armerGardeHistorique();
    expect(history.state).toEqual({ talmorGuard: 1 });
    expect(history.length).toBe(longueur + 1);
    const retour = vi.fn();
    retourNavigateur(retour);
    expect(retour).toHaveBeenCalledOnce();
    expect(history.length).toBe(longueur + 2);
  });

  it('sur le chemin rejoindre-equipe l’historique reste tel quel et le retour ne fait rien', () => {
    history.replaceState(null, '', '/rejoindre-equipe?invite=123456');
    const longueur = history.length;
    armerGardeHistorique();
    const retour = vi.fn();
    retourNavigateur(retour);
    expect(retour).not.toHaveBeenCalled();
    expect(history.length).toBe(longueur);
    expect(history.state).toBeNull();
    history.replaceState(null, '', '/');
  });
});
