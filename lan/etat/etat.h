// The LAN sharing's whole state: one WifiRuntime made at start-up, shared by
// the commands, the accept and connection threads and the discovery responder.
// `actif` is read and written without the lock; everything else lives in
// `donnees`, guarded by its one mutex.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lan/etat/cycle_serveur.h"
#include "lan/etat/lecture_json.h"
#include "lan/http/corps_compresses.h"
#include "lan/http/index_fiches.h"
#include "lan/http/tables_serialisees.h"

namespace talmor::lan {

class SynchronisationGroupee;
namespace plateforme {
struct FichiersEtat;
}

struct DonneesWifi {
  std::string app_nom = "TALMOR";
  std::string app_version = "1.2.0";
  std::string identifiant_paquet = "com.talmor.app";
  std::vector<Json> comptes;
  std::vector<Json> invitations;
  std::vector<Json> tombstones;
  std::vector<Json> sessions;
  std::vector<Json> demandes;
  std::vector<Json> mutations;
  std::vector<std::string> applied_op_uuids;
  // The operation ids of collaborators' writes the owner's last snapshot
  // says its store holds: replaying one of them could only bring back an
  // older version of a record the owner has changed since.
  std::vector<std::string> operations_lan_appliquees;
  std::string ip = "127.0.0.1";
  Json structure = Json::object();
  Json tables = Json::object();
  // `tables` as the snapshot answer writes it; told of every change to them.
  TablesSerialisees tables_serialisees;
  // The snapshot answer compressed, per reader, for the current revision.
  CorpsCompresses corps_compresses;
  // Where each record of `tables` sits; told of every change to them.
  IndexFiches index_fiches;
  // Lets the writes logged together share one sync, and keeps whether the
  // disk failed; made at the first use.
  std::shared_ptr<SynchronisationGroupee> synchronisation;
  // The file operations the state is kept through; the system's own when
  // none is given (tests give failing ones).
  std::shared_ptr<const plateforme::FichiersEtat> fichiers;
  std::uint64_t revision = 1;
  std::uint16_t port = 47820;
  bool comptes_maj = false;
  bool invitations_maj = false;
};

// Operation ids of applied writes kept to recognise a repeated write.
inline constexpr std::size_t kOperationsRetenues = 1000;

// The data and the mutex that guards it travel together.
struct DonneesVerrouillees {
  std::mutex verrou;
  DonneesWifi valeur;
};

struct WifiRuntime {
  std::shared_ptr<std::atomic<bool>> actif = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<DonneesVerrouillees> donnees = std::make_shared<DonneesVerrouillees>();
  std::shared_ptr<CycleServeur> cycle = std::make_shared<CycleServeur>();
};

}  // namespace talmor::lan
