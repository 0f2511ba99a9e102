// Replacing the server's shared copy with the owner's new snapshot, while the
// collaborators' writes not yet pulled are replayed so that none vanishes.
#pragma once

#include "commun/resultat.h"
#include "lan/etat/etat.h"

namespace talmor::lan {

// Applies one parsed snapshot to the state; the caller holds the lock.
// Never fails: a key of the wrong type leaves its part as it was. The parts
// are moved out of `s`, which gets back what they replaced, so that the
// lock is held for a swap and the old copy is freed once it is released.
void appliquer_snapshot_wifi(DonneesWifi& d, Json& s);

// Parses the owner's snapshot text; the French error names the fault.
Resultat<Json> lire_snapshot_wifi(const std::string& texte);

}  // namespace talmor::lan
