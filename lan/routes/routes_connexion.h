// The routes that let a collaborator find the owner's computer, join with an
// invitation code, wait for approval, log in, come back with the reconnect
// secret and log out. Each runs under the state lock and returns the whole
// answer, which the connection writes after the lock is released.
#pragma once

#include <string>

#include "lan/etat/etat.h"
#include "lan/http/http.h"
#include "lan/http/routage.h"

namespace talmor::lan {

inline constexpr const char* kAppareilParDefaut = "Appareil collaborateur";

// The organisation's name as the info route and discovery report it.
std::string nom_structure(const DonneesWifi& d);

// A new active session for the account, living 24 hours from `maintenant`.
Json nouvelle_session(const Json& compte, const std::string& jeton, const std::string& appareil,
                      std::uint64_t maintenant);

// Revokes every session holding this token (compared in constant time; an
// empty token matches none).
void revoquer_sessions_du_jeton(DonneesWifi& d, std::string_view jeton);

// Route bodies for the router (lan/routage.h).
ReponseHttp route_info(ContexteRoute& c);
ReponseHttp route_salt(ContexteRoute& c);
ReponseHttp route_login(ContexteRoute& c);
ReponseHttp route_logout(ContexteRoute& c);
ReponseHttp route_rejoindre(ContexteRoute& c);
ReponseHttp route_statut_demande(ContexteRoute& c);
ReponseHttp route_reconnexion(ContexteRoute& c);

}  // namespace talmor::lan
