// The asynchronous runtime of the long commands: worker threads that read a
// call's arguments, and a larger blocking pool where the bodies wait on the
// network. Created on the first asynchronous command, never destroyed: a
// task still running when the program ends goes with the process.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace talmor::host {

// Threads are started as work arrives, up to `maximum`; beyond that the work
// waits in line. Threads are detached and live until the process ends.
class ReserveFils {
 public:
  explicit ReserveFils(std::size_t maximum) : maximum_(maximum) {}
  ReserveFils(const ReserveFils&) = delete;
  ReserveFils& operator=(const ReserveFils&) = delete;

  void lancer(std::function<void()> travail);

 private:
  void boucle();

  std::mutex verrou_;
  std::condition_variable travail_arrive_;
  std::deque<std::function<void()>> file_;
  std::size_t fils_ = 0;
  std::size_t libres_ = 0;
  const std::size_t maximum_;
};

struct RuntimeAsynchrone {
  ReserveFils travailleurs;
  ReserveFils bloquants;
};

// The one runtime, made on first use.
RuntimeAsynchrone& runtime_asynchrone();

}  // namespace talmor::host
