// The three shell documents as the viewer, the PDF and the printer receive them.
import { describe, expect, it } from 'vitest';
import { configApplication } from '../../foundation/configuration/configApplication';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { compteTotal, sommeMontants } from '../../foundation/modules/indicateurs';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { EntreeJournal } from '../../foundation/journal/entree';
import type { Compte } from '../../foundation/secrets/compte';
import { structureParDefaut, type Structure } from '../../foundation/store/types';
import { nomFichierDemande } from './demandeDocument';
import { demandeEquipe } from './documentEquipe';
import { demandeJournal } from './documentJournal';
import { demandeSynthese, lignesSynthese } from './documentSynthese';

const structure: Structure = { ...structureParDefaut, nomOrganisme: 'Domaine de la Léfini', devise: 'FCFA' };
const JOUR = '14/12/2026';

const recoltes = {
  ...modulesMetier[0],
  nom: 'Récoltes',
  objetCentral: 'Pesée',
  table: 'recoltes_test',
  indicateurs: [compteTotal('Pesées'), sommeMontants('Valeur', 'valeur'), { libelle: 'Poids', unite: 'kg', formule: () => 12.5 }],
} as DescripteurModule;
const sansIndicateur = { ...recoltes, nom: 'Notes', table: 'notes_test', indicateurs: [] } as DescripteurModule;

describe('synthèse', () => {
  it("sans aucun dossier : cinq lignes à « 0 », un total nul et « 0 dossier(s) »", () => {
    const options = demandeSynthese({ tables: {}, structure, appareil: 'Local', dateDocument: JOUR }).construireOptions('portrait');
    expect(options.lignes).toHaveLength(modulesMetier.length);
    expect(options.lignes.map((ligne) => ligne[2])).toEqual(['0', '0', '0', '0', '0']);
    expect(options.lignes.map((ligne) => ligne[0])).toEqual(modulesMetier.map((m) => m.nom));
    expect(options.ligneTotaux).toEqual(['TOTAL GÉNÉRAL', '', '0', '']);
    expect(options.pairesFiche).toEqual([
      { libelle: 'Entreprise / Structure', valeur: 'Domaine de la Léfini' },
      { libelle: 'Appareil', valeur: 'Local' },
      { libelle: 'Total enregistrements', valeur: '0 dossier(s)' },
    ]);
  });

  it("porte l'identité, la référence, le produit et les colonnes du rapport", () => {
    const demande = demandeSynthese({ tables: {}, structure, appareil: 'TVX-0A1B2C3D', dateDocument: JOUR });
    expect(demande).toMatchObject({ nomBaseFichier: 'Synthese-tvx', orientation: 'portrait' });
    expect(demande.construireOptions('landscape')).toMatchObject({
      titre: 'Rapport de synthèse — Domaine de la Léfini',
      sousTitre: `${configApplication.nom} (v${configApplication.version})`,
      reference: 'SYN-TVX',
      dateDocument: JOUR,
      structure,
      entetes: ['Module métier', 'Objet géré', 'Dossiers', 'Indicateurs clés'],
      alignements: ['left', 'left', 'right', 'left'],
      signable: true,
      orientation: 'landscape',
    });
  });

  const exemple = (valeur: number) => ({ id: `e${valeur}`, valeur, est_exemple: true });
  it.each([
    ['seulement des exemples : indicateurs sur les exemples', [exemple(100), exemple(50)], '2', 'Pesées : 2 · Valeur : 150 FCFA · Poids : 12.5 kg'],
    ['un dossier réel : indicateurs sur les réels, compte avec les exemples', [exemple(100), { id: 'r', valeur: 7 }], '2', 'Pesées : 1 · Valeur : 7 FCFA · Poids : 12.5 kg'],
    ['les dossiers de formation ne comptent jamais', [{ id: 'f', valeur: 9, est_formation: true }, { id: 'r', valeur: 7 }], '1', 'Pesées : 1 · Valeur : 7 FCFA · Poids : 12.5 kg'],
  ])('%s', (_cas, fiches, compte, indicateurs) => {
    const { lignes, total } = lignesSynthese({ recoltes_test: fiches }, 'FCFA', [recoltes]);
    expect(lignes).toEqual([['Récoltes', 'Pesée', compte, indicateurs]]);
    expect(total).toBe(Number(compte));
  });

  it('un module sans indicateur reçoit « — » ; le total additionne les modules', () => {
    const tables = { recoltes_test: [{ id: 'a' }], notes_test: [{ id: 'b' }, { id: 'c' }] };
    const { lignes, total } = lignesSynthese(tables, 'FCFA', [recoltes, sansIndicateur]);
    expect(lignes[1]).toEqual(['Notes', 'Pesée', '2', '—']);
    expect(total).toBe(3);
  });
});

const entree = (n: number, hash: string): EntreeJournal => ({
  id: `j${n}`,
  horodatage: `2026-12-0${n}T10:04:05.123Z`,
  utilisateur: 'awa',
  action: 'CREATION',
  cible: 'ventes',
  details: '',
  hash_precedent: '0'.repeat(64),
  hash_courant: hash,
}) as EntreeJournal;

describe('journal', () => {
  const entrees = [entree(2, 'abcdef0123456789ffff'), entree(1, '0123456789abcdef0000')];

  it('une ligne par entrée, horodatage lisible et 16 chiffres de chaque empreinte', () => {
    const demande = demandeJournal({ entrees, resultatVerification: '', structure, dateDocument: JOUR });
    expect(demande).toMatchObject({ nomBaseFichier: 'Journal-Audit-SHA256-tvx', orientation: 'landscape' });
    const options = demande.construireOptions('landscape');
    expect(options).toMatchObject({
      titre: "Journal d'audit chaîné SHA-256",
      sousTitre: '2 opération(s) horodatées et scellées',
      reference: 'AUD-TVX',
      entetes: ['Horodatage UTC', 'Utilisateur', 'Action', 'Cible', 'Empreinte SHA-256'],
      alignements: ['left', 'left', 'left', 'left', 'left'],
      signable: true,
    });
    expect(options.lignes[0]).toEqual(['2026-12-02 10:04:05', 'awa', 'CREATION', 'ventes', 'abcdef0123456789']);
  });

  it("après une vérification, le sous-titre est la phrase de la vérification", () => {
    const sousTitre = demandeJournal({ entrees, resultatVerification: "Anomalie détectée à l'index 1.", structure, dateDocument: JOUR })
      .construireOptions('portrait').sousTitre;
    expect(sousTitre).toBe("Anomalie détectée à l'index 1.");
  });

  it("le nom du fichier suit l'orientation choisie", () => {
    const demande = demandeJournal({ entrees, resultatVerification: '', structure, dateDocument: JOUR });
    expect(nomFichierDemande(demande)).toBe('Journal-Audit-SHA256-tvx-landscape.pdf');
    expect(nomFichierDemande({ ...demande, orientation: 'portrait' })).toBe('Journal-Audit-SHA256-tvx-portrait.pdf');
  });
});

const compte = (identifiant: string, valeurs: Partial<Compte>): Compte =>
  ({ id: identifiant, identifiant, nom_complet: `Nom ${identifiant}`, role: 'operateur', actif: true, ...valeurs }) as Compte;

describe("état des accès d'équipe", () => {
  const comptes = [
    compte('patron', { role: 'proprietaire', premier_acces: true }),
    compte('kevin', { role: 'gestionnaire', premier_acces: true }),
    compte('lea', { role: 'lecteur', premier_acces: false, actif: false }),
  ];

  it('une ligne par compte : rôle, premier accès et statut', () => {
    const demande = demandeEquipe({ comptes, serveur: { actif: false, url_base: '' }, structure, dateDocument: JOUR });
    expect(demande).toMatchObject({ nomBaseFichier: 'Equipe-WiFi-tvx', orientation: 'portrait' });
    const options = demande.construireOptions('portrait');
    expect(options).toMatchObject({
      titre: "État des accès d'équipe & partage Wi-Fi local",
      sousTitre: 'Serveur Wi-Fi local arrêté',
      reference: 'EQP-TVX',
      entetes: ['Identifiant', 'Nom complet', 'Rôle', 'Premier accès', 'Statut'],
      alignements: ['left', 'left', 'center', 'center', 'center'],
    });
    expect(options.lignes).toEqual([
      ['patron', 'Nom patron', 'Propriétaire', '—', 'Actif'],
      ['kevin', 'Nom kevin', 'Gestionnaire', 'À personnaliser', 'Actif'],
      ['lea', 'Nom lea', 'Lecteur', 'Personnalisé', 'Révoqué'],
    ]);
  });

  it("pendant le partage, le sous-titre donne l'adresse du serveur", () => {
    const serveur = { actif: true, url_base: 'http://192.168.1.20:47820' };
    const options = demandeEquipe({ comptes, serveur, structure, dateDocument: JOUR }).construireOptions('landscape');
    expect(options.sousTitre).toBe('Serveur Wi-Fi actif : http://192.168.1.20:47820');
    expect(options.orientation).toBe('landscape');
  });
});
