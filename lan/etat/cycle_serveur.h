// The generations of the server's background threads, and what each thread
// holds while it runs, so that a stop or a restart ends exactly the old ones.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace talmor::lan {

// The server's background threads (accept loop, discovery responder) of one
// start form a generation. A start ends the previous generation and waits for
// its threads to leave before it opens a socket, so a stop followed at once by
// a start never leaves an old loop serving beside the new one. A loop leaves
// once its listener is closed; it may go on answering the requests it had.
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

// What a background thread of one generation holds: it keeps running while
// `continuer()` holds, and counts itself in the cycle until it is destroyed.
class VieServeur {
 public:
  VieServeur(std::shared_ptr<std::atomic<bool>> actif, std::shared_ptr<CycleServeur> cycle,
             std::uint64_t generation);
  VieServeur(const VieServeur& autre);
  // Takes the other's place in the cycle: a thread handed its life by a move
  // counts once, and leaves when it says so.
  VieServeur(VieServeur&& autre) noexcept;
  VieServeur& operator=(const VieServeur&) = delete;
  ~VieServeur();

  bool continuer() const;
  CycleServeur& cycle() const { return *cycle_; }
  // The thread has closed the sockets a new start needs: it no longer counts
  // in the cycle, and `continuer()` no longer holds.
  void quitter();

 private:
  std::shared_ptr<std::atomic<bool>> actif_;
  std::shared_ptr<CycleServeur> cycle_;
  std::uint64_t generation_;
  bool parti_ = false;
};

}  // namespace talmor::lan
