// Turning a name chosen by the page into one safe file or folder name.
#pragma once

#include <string>
#include <string_view>

namespace talmor::commun {

// Keeps ASCII letters, digits, space, "_", "-" and "."; every other character
// (one Unicode scalar value) becomes a single "_".
char filtrer_caracteres_nom(char32_t caractere);

// A single name that holds no separator, no drive colon and no "..", never
// starts or ends with "." and is never empty: `defaut` whenever the cleaned
// text would be empty or hold "..". Invalid UTF-8 bytes count as one
// character each.
std::string nettoyer_nom_fichier(std::string_view texte, std::string_view defaut);

}  // namespace talmor::commun
