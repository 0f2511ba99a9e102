// Byte-level text helpers shared by the host and the LAN server: UTF-8
// checks for texts that cross into the page (which takes only valid UTF-8),
// percent-decoding of request paths, trimming and ASCII lower case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talmor::commun {

// Length (1 to 4) of the well-formed UTF-8 sequence that starts at `debut`,
// or 0 when the bytes there start none.
std::size_t longueur_sequence_utf8(std::string_view texte, std::size_t debut);

bool est_utf8_valide(std::string_view texte);

// Valid UTF-8 as it stands; each maximal invalid subpart becomes one U+FFFD,
// as browsers decode it.
std::string remplacer_utf8_invalide(std::string_view texte);

// The text without the ASCII white space (space, tab, line feed, vertical
// tab, form feed, carriage return) at both ends.
std::string_view rogner_blancs(std::string_view texte);

// A-Z become a-z; every other byte stays: header names, file extensions and
// checksums, which are ASCII by definition.
std::string minuscules_ascii(std::string_view texte);

// Lower-case hexadecimal, two characters per byte.
std::string hexadecimal(std::string_view octets);

// Equal lengths, then every byte compared without early exit, so the time
// taken does not tell where two secrets differ.
bool egal_temps_constant(std::string_view a, std::string_view b);

// Every "%" followed by two hexadecimal digits becomes the byte they write;
// any other "%" stays. The result is bytes, not yet checked as UTF-8.
std::string decoder_pourcent(std::string_view texte);

}  // namespace talmor::commun
