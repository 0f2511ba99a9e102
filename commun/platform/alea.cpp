#include "commun/platform/alea.h"

#include <openssl/rand.h>

#include <climits>
#include <random>
#include <string_view>

#include "commun/texte.h"

namespace talmor::commun {

void alea_systeme(unsigned char* octets, std::size_t taille) {
  if (taille <= INT_MAX && RAND_bytes(octets, static_cast<int>(taille)) == 1) return;
  // The system source that the C++ library reaches directly, should the
  // library's generator ever refuse.
  std::random_device systeme;
  for (std::size_t i = 0; i < taille; ++i) octets[i] = static_cast<unsigned char>(systeme());
}

std::string hex_aleatoire(std::size_t octets) {
  std::string brut(octets, '\0');
  alea_systeme(reinterpret_cast<unsigned char*>(brut.data()), brut.size());
  return hexadecimal(brut);
}

}  // namespace talmor::commun
