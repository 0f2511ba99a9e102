// The secrets and ids the server makes: session tokens, reconnect secrets
// and join-request ids, drawn from the random source it is given.
#pragma once

#include <string>

#include "lan/etat/environnement.h"

namespace talmor::lan {

// 64 lower-case hexadecimal characters from 32 random bytes: session tokens
// and reconnect secrets.
std::string generer_jeton(const SourceAleatoire& alea);
// "dem-" and 16 lower-case hexadecimal characters: join-request ids.
std::string generer_id_demande(const SourceAleatoire& alea);

}  // namespace talmor::lan
