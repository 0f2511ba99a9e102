// Writing a whole file without ever leaving a half-written one in its place.
#pragma once

#include <filesystem>
#include <string_view>

#include "commun/resultat.h"

namespace talmor::commun {

enum class DroitsFichier {
  // The earlier file's rights, else the usual ones (0666 less the user's mask).
  comme_le_precedent,
  // Read and write for the owner only, from the first byte: files holding secrets.
  proprietaire_seul,
};

// Writes `octets` into a new file in the folder of `cible`, syncs it, then
// renames it over `cible` and syncs the folder: a failed write leaves any
// earlier file of that name whole and removes the new one. The error is the
// system's text; after it the file may be the new one, not yet durable.
Resultat<Rien> ecrire_fichier_remplacant(const std::filesystem::path& cible,
                                         std::string_view octets,
                                         DroitsFichier droits = DroitsFichier::comme_le_precedent);

// Creates a new empty file in `dossier` whose name is `prefixe` followed by
// random characters, never an existing one; returns its path.
Resultat<std::filesystem::path> creer_fichier_unique(const std::filesystem::path& dossier,
                                                     std::string_view prefixe);

}  // namespace talmor::commun
