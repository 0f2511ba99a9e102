// Byte-level text helpers for request paths and served pages.
#pragma once

#include <string>
#include <string_view>

namespace talmor::host {

// Every "%" followed by two hexadecimal digits becomes the byte they write;
// any other "%" stays.
std::string decoder_pourcent(std::string_view texte);

// Valid UTF-8 as it stands; each maximal invalid sequence becomes U+FFFD.
std::string utf8_avec_remplacement(std::string_view octets);

}  // namespace talmor::host
