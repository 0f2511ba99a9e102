// wifi_state.json: the part of the LAN state that outlives the program (the
// sessions, the applied operation ids, the accepted writes not yet pulled and
// the revision), so collaborators keep their sessions and a repeated write
// stays recognised after a restart without its write being lost.
// Written under the state lock after every change of sessions or accepted
// writes; read once per server start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "lan/etat.h"

namespace talmor::lan {

// <base>/TALMOR/<cleaned package id>/wifi_state.json; nothing without a base.
std::optional<std::filesystem::path> chemin_etat_wifi(
    const std::optional<std::filesystem::path>& base, std::string_view identifiant_paquet);

// The file's content: {applied_op_uuids, mutations, revision, sessions}.
Json etat_persistant(const DonneesWifi& d);

// Writes the file whole through a temporary file and a rename, readable by
// the owner only, so a crash mid-write leaves the previous file. Failures are
// ignored: the state in memory stays and the next write tries again.
void enregistrer_etat_wifi(const DonneesWifi& d, const std::optional<std::filesystem::path>& base);

// Over the state (lock held): sessions replaced by the saved ones still
// within their 24 hours, the applied ids by the saved texts, the unpulled
// writes by the saved ones (replayed on the shared tables), the revision
// raised to the saved one. A missing, unreadable or invalid file reloads
// nothing; a key of another type leaves its field.
void recharger_etat_wifi(DonneesWifi& d, const std::optional<std::filesystem::path>& base,
                         std::uint64_t maintenant);

}  // namespace talmor::lan
