// The LAN sharing's whole state: one WifiRuntime made at start-up, shared by
// the commands, the accept and connection threads and the discovery responder.
// `actif` is read and written without the lock; everything else lives in
// `donnees`, guarded by its one mutex.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "commun/platform/alea.h"
#include "lan/index_fiches.h"
#include "lan/tables_serialisees.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talmor::lan {

using Json = nlohmann::json;

class SynchronisationGroupee;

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
  std::string ip = "127.0.0.1";
  Json structure = Json::object();
  Json tables = Json::object();
  // `tables` as the snapshot answer writes it; told of every change to them.
  TablesSerialisees tables_serialisees;
  // Where each record of `tables` sits; told of every change to them.
  IndexFiches index_fiches;
  // Lets the writes logged together share one sync; made at the first one.
  std::shared_ptr<SynchronisationGroupee> synchronisation;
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

// The server's background threads (accept loop, discovery responder) of one
// start form a generation. A start ends the previous generation and waits for
// its threads to leave before it opens a socket, so a stop followed at once by
// a start never leaves an old loop serving beside the new one.
struct CycleServeur {
  std::mutex verrou;
  std::condition_variable fils_partis;
  std::uint64_t generation = 0;
  int fils_en_cours = 0;
  // How to wake the running loops, which wait on their sockets without a
  // time limit: a stop or a new generation calls each.
  std::map<std::uint64_t, std::function<void()>> reveils;
  std::uint64_t prochain_reveil = 0;
};

// Registers a loop's wake-up until `retirer_reveil` with the returned number.
std::uint64_t inscrire_reveil(CycleServeur& cycle, std::function<void()> reveil);
void retirer_reveil(CycleServeur& cycle, std::uint64_t numero);
// Calls every registered wake-up; the caller holds `cycle.verrou`.
void reveiller_fils(CycleServeur& cycle);

struct WifiRuntime {
  std::shared_ptr<std::atomic<bool>> actif = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<DonneesVerrouillees> donnees = std::make_shared<DonneesVerrouillees>();
  std::shared_ptr<CycleServeur> cycle = std::make_shared<CycleServeur>();
};

// What a background thread of one generation holds: it keeps running while
// `continuer()` holds, and counts itself in the cycle until it is destroyed.
class VieServeur {
 public:
  VieServeur(std::shared_ptr<std::atomic<bool>> actif, std::shared_ptr<CycleServeur> cycle,
             std::uint64_t generation);
  VieServeur(const VieServeur& autre);
  VieServeur& operator=(const VieServeur&) = delete;
  ~VieServeur();

  bool continuer() const;
  CycleServeur& cycle() const { return *cycle_; }

 private:
  std::shared_ptr<std::atomic<bool>> actif_;
  std::shared_ptr<CycleServeur> cycle_;
  std::uint64_t generation_;
};

// Milliseconds since the Unix epoch; 0 before it.
using Horloge = std::function<std::uint64_t()>;
std::uint64_t maintenant_ms();
// 2024-03-05T07:08:09.010Z form of a time in milliseconds.
std::string horodatage_iso_utc(std::uint64_t ms);

// Fills the buffer with unpredictable bytes.
using SourceAleatoire = std::function<void(unsigned char*, std::size_t)>;

// What the server's logic takes from the outside world, so tests can fix it.
struct EnvironnementWifi {
  Horloge horloge = maintenant_ms;
  SourceAleatoire alea = commun::alea_systeme;
  // Folder under which TALMOR/<package>/wifi_state.json lives; none: nothing
  // is persisted.
  std::optional<std::filesystem::path> base_etat;
};

inline constexpr std::uint64_t duree_session_ms = 86'400'000;
inline constexpr std::uint64_t inactivite_max_ms = 300'000;
inline constexpr std::uint64_t attente_demande_max_ms = 900'000;

// 64 lower-case hexadecimal characters from 32 random bytes: session tokens
// and reconnect secrets.
std::string generer_jeton(const SourceAleatoire& alea);
// "dem-" and 16 lower-case hexadecimal characters: join-request ids.
std::string generer_id_demande(const SourceAleatoire& alea);

// A time or a count: only a non-negative integer counts; anything else is absent.
std::optional<std::uint64_t> lire_entier(const Json& objet, std::string_view cle);
// The text at `cle`, or nothing when missing or not a text.
const std::string* lire_texte(const Json& objet, std::string_view cle);
// The first element whose `cle` holds a text equal to `valeur`, byte for byte.
Json* trouver_par_texte(std::vector<Json>& liste, std::string_view cle, std::string_view valeur);

bool session_active(const Json& session, std::uint64_t maintenant);
bool session_non_expiree(const Json& session, std::uint64_t maintenant);
bool demande_en_attente(const Json& demande, std::uint64_t maintenant);

}  // namespace talmor::lan
