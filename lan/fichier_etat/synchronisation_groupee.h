// Group commit for the log of accepted writes. Each write is appended to the
// log under the state lock and noted here; its answer then waits, outside
// the lock, until the log is synced past it. The first waiter syncs once for
// every append noted so far; the writes noted meanwhile wait for it and then
// find themselves covered, so writes arriving together share one sync.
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
  // Syncs one file to the disk; false on failure (the answer goes on:
  // a failed sync is not reported, as a failed append is not).
  using Synchroniser = std::function<bool(const std::filesystem::path&)>;

  explicit SynchronisationGroupee(Synchroniser synchroniser);

  // Just after an append to `chemin` has returned: the ticket to wait for.
  std::uint64_t noter(const std::filesystem::path& chemin);
  // The ticket of the last append noted and not yet synced; 0 when none.
  std::uint64_t en_attente() const;
  // Returns once every append noted up to `ticket` has been synced.
  void attendre(std::uint64_t ticket);

 private:
  Synchroniser synchroniser_;
  mutable std::mutex verrou_;
  std::condition_variable lot_fini_;
  std::uint64_t note_ = 0;
  std::uint64_t synchronise_ = 0;
  bool en_cours_ = false;
  std::vector<std::filesystem::path> a_synchroniser_;  // files appended since the last sync
};

}  // namespace talmor::lan
