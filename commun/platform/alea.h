// The system's cryptographic random source, for tokens, secrets and unique
// names.
#pragma once

#include <cstddef>
#include <string>

namespace talmor::commun {

// Fills the buffer with unpredictable bytes.
void alea_systeme(unsigned char* octets, std::size_t taille);

// `octets` random bytes as lower-case hexadecimal (twice as many characters).
std::string hex_aleatoire(std::size_t octets);

}  // namespace talmor::commun
