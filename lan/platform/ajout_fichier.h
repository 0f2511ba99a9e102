// The file operations the LAN server keeps its state through: appending to
// its log of accepted writes (the cost of one append does not depend on what
// the file already holds), syncing it, and writing the state file whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "commun/platform/ecriture.h"

namespace talmor::lan::plateforme {

// Appends `octets` to `chemin` (created readable by the owner only). False
// on any failure; bytes may then be partly written.
bool ajouter_au_fichier(const std::filesystem::path& chemin, std::string_view octets);

// Syncs what was written to `chemin` to the disk. False on failure, and when
// the file is gone.
bool synchroniser_fichier(const std::filesystem::path& chemin);

// The three operations as values, so that tests can make each one fail.
struct FichiersEtat {
  std::function<bool(const std::filesystem::path&, std::string_view)> ajouter = ajouter_au_fichier;
  std::function<bool(const std::filesystem::path&)> synchroniser = synchroniser_fichier;
  // Writes a file whole, synced, in place of the earlier one.
  std::function<Resultat<Rien>(const std::filesystem::path&, std::string_view,
                               commun::DroitsFichier)>
      remplacer = commun::ecrire_fichier_remplacant;
};

}  // namespace talmor::lan::plateforme
