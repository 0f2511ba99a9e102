// wifi_state.json: the part of the LAN state that outlives the program (the
// sessions, the applied operation ids, the accepted writes not yet pulled and
// the revision), so collaborators keep their sessions and a repeated write
// stays recognised after a restart without its write being lost.
// Written whole under the state lock after every change of sessions or of
// the queue handed to the owner; an accepted write is only appended to a
// log beside it (wifi_state.log), so its cost does not grow with the queue
// of unpulled writes. The next whole write folds the log in and empties it.
// Read, log included, once per server start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "lan/etat/etat.h"

namespace talmor::lan {

// <base>/TALMOR/<cleaned package id>/wifi_state.json; nothing without a base.
std::optional<std::filesystem::path> chemin_etat_wifi(
    const std::optional<std::filesystem::path>& base, std::string_view identifiant_paquet);

// The file's content: {applied_op_uuids, mutations, revision, sessions}.
Json etat_persistant(const DonneesWifi& d);

// Writes the file whole through a temporary file and a rename, readable by
// the owner only, so a crash mid-write leaves the previous file; then
// empties the log. True when the file is on the disk, or nothing is kept
// (no folder). On failure the log stays, the disk is marked as failing and
// the state in memory stays for the next write to try again.
bool enregistrer_etat_wifi(DonneesWifi& d, const std::optional<std::filesystem::path>& base);

// Waits until a logged write is synced: true once it is on the disk, false
// when its sync failed.
using AttenteDisque = std::function<bool()>;

// The write just accepted (the last of the queue and of the applied ids,
// with the revision it raised) and the activity of the session at
// `position` that sent it, appended to the log as one line. Returns what
// waits until the log is synced past it, to run once the state lock is
// released and before the write is acknowledged; writes waiting together
// share one sync. Empty when nothing is kept; nothing when the append
// failed (the disk is then marked as failing).
std::optional<AttenteDisque> enregistrer_ecriture_wifi(
    DonneesWifi& d, std::size_t position_session, const std::optional<std::filesystem::path>& base);

// What waits until every write logged so far is synced; empty when all
// are. An answer that tells of an earlier write (a repeated operation id)
// leaves no sooner than that write's own answer.
AttenteDisque attente_ecritures_journalisees(const DonneesWifi& d);

// Whether an append, a sync or a whole save failed since the last whole
// save that succeeded: writes in memory may then be missing from the disk.
bool disque_en_echec(const DonneesWifi& d);

// Whether every write in memory is on the disk or may still get there by
// its own sync: after a failure, a whole save is tried first (lock held).
bool disque_retabli(DonneesWifi& d, const std::optional<std::filesystem::path>& base);

// Over the state (lock held): sessions replaced by the saved ones still
// within their 24 hours, the applied ids by the saved texts, the unpulled
// writes by the saved ones, then the log's writes newer than the file
// (replayed on the shared tables), the revision raised to the saved one. A
// missing, unreadable or invalid file reloads nothing of its own but the
// log is replayed all the same; a key of another type leaves its field. The
// log is synced before anything is answered from it; returns how many of
// its lines could not be read and were skipped.
std::size_t recharger_etat_wifi(DonneesWifi& d, const std::optional<std::filesystem::path>& base,
                                std::uint64_t maintenant);

}  // namespace talmor::lan
