// Test support: the LAN state's file operations, the system's own until a
// test makes one of them fail (a full or failing disk).
#pragma once

#include <atomic>
#include <memory>

#include "lan/etat/etat.h"
#include "lan/platform/ajout_fichier.h"

namespace talmor::lan::essai {

struct DisqueEssai {
  std::atomic<bool> ajout_en_panne{false};
  std::atomic<bool> synchronisation_en_panne{false};
  std::atomic<bool> remplacement_en_panne{false};
  std::atomic<int> synchronisations{0};

  void tout_en_panne(bool panne) {
    ajout_en_panne = panne;
    synchronisation_en_panne = panne;
    remplacement_en_panne = panne;
  }

  // Gives `d` these operations; the disk outlives the state that uses it.
  void brancher(DonneesWifi& d) {
    auto fichiers = std::make_shared<plateforme::FichiersEtat>();
    fichiers->ajouter = [this](const std::filesystem::path& chemin, std::string_view octets) {
      return !ajout_en_panne && plateforme::ajouter_au_fichier(chemin, octets);
    };
    fichiers->synchroniser = [this](const std::filesystem::path& chemin) {
      ++synchronisations;
      return !synchronisation_en_panne && plateforme::synchroniser_fichier(chemin);
    };
    fichiers->remplacer = [this](const std::filesystem::path& chemin, std::string_view octets,
                                 commun::DroitsFichier droits) -> Resultat<Rien> {
      if (remplacement_en_panne) return Erreur{"No space left on device"};
      return commun::ecrire_fichier_remplacant(chemin, octets, droits);
    };
    d.fichiers = std::move(fichiers);
  }
};

}  // namespace talmor::lan::essai
