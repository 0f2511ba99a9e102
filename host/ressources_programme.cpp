/*
 * Resolves a path against the built-in table, using the editor-site content policy, which is
 * computed once on the first call and then kept.
 */
#include "host/ressources_programme.h"

#include "host/configuration.h"
#include "host/ressources/table_integree.h"

namespace talmor::host {

Resultat<RessourceResolue> resoudre_ressource(std::string_view chemin) {
  static const std::optional<std::string> politique =
      politique_securite_contenu(TALMOR_HOTE_SITE_EDITEUR);
  return resoudre_ressource(ressources_integrees(), politique, chemin);
}

}  // namespace talmor::host
