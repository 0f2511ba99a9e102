// Opening the few external links the page may open with the default browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "host/liens/hotes.h"

namespace talmor::host {

// WhatsApp click-to-chat first, then the publisher's site in its "www." form.
std::vector<std::string> prefixes_liens_externes(const HotesEditeur& hotes);

// Opens `url` unchanged, as one argument, when it starts with an allowed
// prefix; refuses it otherwise.
Resultat<Rien> ouvrir_url_externe(std::string_view url,
                                  const HotesEditeur& hotes = hotes_configures());

}  // namespace talmor::host
