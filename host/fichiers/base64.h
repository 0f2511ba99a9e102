// Decoding the file contents the page sends as standard base64 text.
#pragma once

#include <string>
#include <string_view>

#include "commun/resultat.h"

namespace talmor::host {

// The text without tab, line feed, form feed, carriage return and space
// bytes, wherever they stand. Vertical tab stays (it is then refused).
std::string retirer_blancs_base64(std::string_view texte);

// Standard alphabet ("+" and "/"). Decoding stops at the end or at the first
// "=", whatever follows it; missing padding and left-over bits are no error.
// Any other byte before the stop fails with "Caractère base64 invalide".
Resultat<std::string> decoder_base64(std::string_view octets);

}  // namespace talmor::host
