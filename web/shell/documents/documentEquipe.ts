// The access-state document of the team screen: every account with its role and
// state, and whether LAN sharing runs.
import type { Orientation } from '../../documents';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import type { Structure } from '../../foundation/store/types';
import { libelleRole } from '../tableau/libelleRole';
import { CODE_FICHIER, optionsShell } from './demandeDocument';
import type { DemandeDocumentApplication } from '../etat/etatDocuments';

export interface DonneesEquipe {
  comptes: readonly Compte[];
  serveur: Pick<EtatServeurWifi, 'actif' | 'url_base'>;
  structure: Structure;
  dateDocument: string;
}

export const ORIENTATION_EQUIPE: Orientation = 'portrait';

function premierAcces(compte: Compte): string {
  if (compte.role === 'proprietaire') return '—';
  return compte.premier_acces === true ? 'À personnaliser' : 'Personnalisé';
}

export function demandeEquipe(donnees: DonneesEquipe): DemandeDocumentApplication {
  const lignes = donnees.comptes.map((compte) => [
    String(compte.identifiant ?? ''),
    String(compte.nom_complet ?? ''),
    libelleRole(compte.role),
    premierAcces(compte),
    compte.actif === true ? 'Actif' : 'Révoqué',
  ]);
  const entete = {
    titre: "État des accès d'équipe & partage Wi-Fi local",
    sousTitre: donnees.serveur.actif ? `Serveur Wi-Fi actif : ${donnees.serveur.url_base}` : 'Serveur Wi-Fi local arrêté',
    prefixeReference: 'EQP',
    dateDocument: donnees.dateDocument,
    structure: donnees.structure,
  };
  return {
    nomBaseFichier: `Equipe-WiFi-${CODE_FICHIER}`,
    orientation: ORIENTATION_EQUIPE,
    construireOptions: (orientation: Orientation) =>
      optionsShell(
        entete,
        {
          entetes: ['Identifiant', 'Nom complet', 'Rôle', 'Premier accès', 'Statut'],
          lignes,
          alignements: ['left', 'left', 'center', 'center', 'center'],
        },
        orientation,
      ),
  };
}
