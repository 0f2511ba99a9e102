/*
 * Returns the two hosts from the TALMOR_HOTE_* macros, and tests a text against a list of
 * prefixes, which fails on an empty list.
 */
#include "host/liens/hotes.h"

namespace talmor::host {

HotesEditeur hotes_configures() { return {TALMOR_HOTE_SITE_EDITEUR, TALMOR_HOTE_WHATSAPP}; }

bool commence_par_un_prefixe(std::string_view texte, const std::vector<std::string>& prefixes) {
  for (const auto& prefixe : prefixes) {
    if (texte.starts_with(prefixe)) return true;
  }
  return false;
}

}  // namespace talmor::host
