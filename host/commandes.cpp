// The program's command table: one entry per command whose body is built.
#include "host/dispatch.h"

namespace talmor::host {

void arreter_serveur_wifi(const lan::WifiRuntime& runtime) {
  runtime.actif->exchange(false, std::memory_order_seq_cst);
}

std::span<const Commande> commandes_programme() {
  static const std::vector<Commande> table = {
      synchrone("arreter_serveur_wifi", arreter_serveur_wifi, arg_runtime()),
  };
  return table;
}

}  // namespace talmor::host
