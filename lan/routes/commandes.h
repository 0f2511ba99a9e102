// The owner's LAN commands besides start and stop: read the server's state,
// pull the collaborators' accepted writes, decide a join request, revoke a
// session, hand over a new snapshot. Each takes the state lock for its whole
// work, file write included, and answers a compact JSON text.
#pragma once

#include <string>
#include <vector>

#include "commun/resultat.h"
#include "lan/etat/environnement.h"
#include "lan/etat/etat.h"

namespace talmor::lan {

// EtatServeurWifi: the flag as the caller read it, the active sessions and
// the pending join requests at `maintenant`.
Json construire_etat_serveur_wifi(const DonneesWifi& d, bool actif, std::uint64_t maintenant);

std::string etat_serveur_wifi(const WifiRuntime& runtime, const EnvironnementWifi& env);
// MutationsTirees. With `garder`, the writes stay queued (on disk too) and are
// handed over again at every pull until confirmed, so a crash before the
// owner's store holds them loses none. Without it (a page that never
// confirms) they leave the queue as they are handed over.
std::string tirer_mutations_wifi(const WifiRuntime& runtime, const EnvironnementWifi& env,
                                 bool garder);
// The owner's store holds these writes: they leave the queue and the state
// file. Ids the queue does not hold are ignored. {"confirmees": n, "ok": true}.
std::string confirmer_mutations_wifi(const WifiRuntime& runtime, const EnvironnementWifi& env,
                                     const std::vector<std::string>& op_uuids);
std::string decider_demande_wifi(const WifiRuntime& runtime, const std::string& demande_id,
                                 bool accepter, const EnvironnementWifi& env);
void revoquer_session_wifi(const WifiRuntime& runtime, const std::string& jeton,
                           const EnvironnementWifi& env);
Resultat<std::string> maj_snapshot_wifi(const WifiRuntime& runtime,
                                        const std::string& snapshot_json);

}  // namespace talmor::lan
