// The two routes that work on the shared copy of the data: reading it whole
// and applying one collaborator write (idempotent by operation id, refused
// with 409 when edited from a stale version). Both run behind the session
// check of the router, under the state lock.
#pragma once

#include <array>
#include <string_view>

#include "lan/http/routage.h"

namespace talmor::lan {

// The five module tables collaborators may write; accounts, settings and the
// journal are never theirs to change.
inline constexpr std::array<std::string_view, 5> kTablesModules = {
    "parcelles_terres_vives", "travaux_main_oeuvre_domaine", "intrants_hangar_terres_vives",
    "recoltes_terres_vives", "ventes_tresorerie_terres_vives"};

ReponseHttp route_snapshot(ContexteRoute& c);
ReponseHttp route_mutate(ContexteRoute& c);

}  // namespace talmor::lan
