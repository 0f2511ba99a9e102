// Group commit for the log of accepted writes. Each write is appended to the
// log under the state lock and noted here; its answer then waits, outside
// the lock, until the log is synced past it. The first waiter syncs once for
// every append noted so far; the writes noted meanwhile wait for it and then
// find themselves covered, so writes arriving together share one sync.
// It also keeps whether the disk failed: after a failed sync or append the
// log can no longer be trusted, and only a whole save of the state, which
// holds every write noted, makes the state durable again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

namespace talmor::lan {

class SynchronisationGroupee {
 public:
  // Syncs one file to the disk; false on failure.
  using Synchroniser = std::function<bool(const std::filesystem::path&)>;

  explicit SynchronisationGroupee(Synchroniser synchroniser);

  // Just after an append to `chemin` has returned: the ticket to wait for.
  std::uint64_t noter(const std::filesystem::path& chemin);
  // The ticket of the last append noted and not yet synced; 0 when none.
  std::uint64_t en_attente() const;
  // Returns once every append noted up to `ticket` has been synced: true
  // when it is on the disk, false when its sync failed.
  bool attendre(std::uint64_t ticket);

  // An append or a whole save failed: the disk is failing until the next
  // whole save succeeds.
  void signaler_echec();
  // A whole save holding every append noted so far has reached the disk:
  // they are all durable, whatever their own sync gives.
  void tout_enregistre();
  bool en_echec() const;

 private:
  Synchroniser synchroniser_;
  mutable std::mutex verrou_;
  std::condition_variable lot_fini_;
  std::uint64_t note_ = 0;
  std::uint64_t synchronise_ = 0;
  // Appends up to this ticket are durable through a whole save.
  std::uint64_t enregistre_ = 0;
  // Appends up to this ticket may have missed the disk (unless saved whole since).
  std::uint64_t echoue_ = 0;
  bool en_echec_ = false;
  bool en_cours_ = false;
  std::vector<std::filesystem::path> a_synchroniser_;  // files appended since the last sync
};

}  // namespace talmor::lan
