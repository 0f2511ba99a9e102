/*
 * Makes session tokens and join-request ids by drawing bytes from the given source and writing
 * them as hexadecimal.
 */
#include "lan/etat/jetons.h"

#include "commun/texte.h"

namespace talmor::lan {

namespace {

std::string hexadecimal_aleatoire(const SourceAleatoire& alea, std::size_t octets) {
  std::string brut(octets, '\0');
  alea(reinterpret_cast<unsigned char*>(brut.data()), brut.size());
  return commun::hexadecimal(brut);
}

}  // namespace

std::string generer_jeton(const SourceAleatoire& alea) { return hexadecimal_aleatoire(alea, 32); }

std::string generer_id_demande(const SourceAleatoire& alea) {
  // 8 bytes give the 16 characters after the prefix.
  return "dem-" + hexadecimal_aleatoire(alea, 8);
}

}  // namespace talmor::lan
