/*
 * Runs a callable on a new POSIX thread with the requested stack size and blocks until it ends,
 * turning any attribute or creation failure into an Erreur carrying strerror's text.
 */
#include "host/platform/fil.h"

#include <pthread.h>

#include <cstring>

namespace talmor::host {

namespace {

// pthread_create takes a plain function over void*, so this unwraps the std::function passed by
// address and calls it.
void* lancer(void* donnees) {
  (*static_cast<std::function<void()>*>(donnees))();
  return nullptr;
}

}  // namespace

Resultat<Rien> executer_sur_fil(std::size_t taille_pile, std::function<void()> travail) {
  pthread_attr_t attributs;
  int code = pthread_attr_init(&attributs);
  if (code == 0) code = pthread_attr_setstacksize(&attributs, taille_pile);
  pthread_t fil;
  // The thread gets the address of the local `travail`; it stays alive because pthread_join below
  // waits before this function returns.
  if (code == 0) code = pthread_create(&fil, &attributs, &lancer, &travail);
  pthread_attr_destroy(&attributs);
  if (code != 0) return Erreur{std::strerror(code)};
  pthread_join(fil, nullptr);
  return Rien{};
}

}  // namespace talmor::host
