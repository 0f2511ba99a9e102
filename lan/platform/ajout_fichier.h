// Appending to a file, for the LAN server's log of accepted writes: the cost
// of one append does not depend on what the file already holds.
#pragma once

#include <filesystem>
#include <string_view>

namespace talmor::lan::plateforme {

// Appends `octets` to `chemin` (created readable by the owner only). False
// on any failure; bytes may then be partly written.
bool ajouter_au_fichier(const std::filesystem::path& chemin, std::string_view octets);

// Syncs what was written to `chemin` to the disk. False on failure, and when
// the file is gone.
bool synchroniser_fichier(const std::filesystem::path& chemin);

}  // namespace talmor::lan::plateforme
