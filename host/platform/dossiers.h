// Where the user's folders are. A variable that is unset, empty or not valid
// UTF-8 counts as missing.
#pragma once

#include <filesystem>
#include <optional>

namespace talmor::host {

// The user's profile folder ($HOME).
std::optional<std::filesystem::path> dossier_profil();

// The user's local application data ($XDG_DATA_HOME, else ~/.local/share).
std::optional<std::filesystem::path> dossier_donnees_locales();

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path dossier_temporaire();

}  // namespace talmor::host
