// The publisher's website host and the WhatsApp click-to-chat host, from the
// configuration shared with the front-end so the two never disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talmor::host {

struct HotesEditeur {
  std::string site;      // without the "www." label
  std::string whatsapp;
};

HotesEditeur hotes_configures();

// Byte-for-byte test of the start of `texte`: case counts, nothing is
// trimmed or decoded.
bool commence_par_un_prefixe(std::string_view texte, const std::vector<std::string>& prefixes);

}  // namespace talmor::host
