/*
 * Reads the user's folders from environment variables, with fallbacks under the profile folder or
 * /tmp.
 */
#include "host/platform/dossiers.h"

#include <cstdlib>
#include <string_view>

#include "commun/texte.h"

namespace talmor::host {
namespace {

std::optional<std::filesystem::path> variable_dossier(const char* nom) {
  const char* valeur = std::getenv(nom);
  if (valeur == nullptr) return std::nullopt;
  const std::string_view texte(valeur);
  // An empty value and bytes that are not valid UTF-8 both fall through to the caller's fallback.
  if (texte.empty() || !commun::est_utf8_valide(texte)) return std::nullopt;
  return std::filesystem::path(texte);
}

}  // namespace

std::optional<std::filesystem::path> dossier_profil() { return variable_dossier("HOME"); }

std::optional<std::filesystem::path> dossier_donnees_locales() {
  // A relative value is invalid for this variable and must be ignored.
  if (auto donnees = variable_dossier("XDG_DATA_HOME"); donnees && donnees->is_absolute()) {
    return donnees;
  }
  // Without HOME as well, there is no data folder at all.
  if (auto profil = dossier_profil()) return *profil / ".local" / "share";
  return std::nullopt;
}

std::filesystem::path dossier_temporaire() {
  // Unlike XDG_DATA_HOME, this value is not checked for being absolute.
  if (auto tmp = variable_dossier("TMPDIR")) return *tmp;
  return "/tmp";
}

}  // namespace talmor::host
