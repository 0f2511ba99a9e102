/*
 * A thread pool that grows on demand. lancer queues the work and starts a detached thread only
 * when queued items outnumber idle threads and the cap allows; otherwise it wakes one idle thread.
 * Each thread stays in boucle, counts itself idle while it waits, and runs each task with the lock
 * released.
 */
#include "host/taches.h"

#include <algorithm>
#include <thread>

namespace talmor::host {

void ReserveFils::lancer(std::function<void()> travail) {
  std::lock_guard verrou(verrou_);
  file_.push_back(std::move(travail));
  if (file_.size() > libres_ && fils_ < maximum_) {
    ++fils_;
    std::thread([this] { boucle(); }).detach();
  } else {
    travail_arrive_.notify_one();
  }
}

void ReserveFils::boucle() {
  std::unique_lock verrou(verrou_);
  while (true) {
    ++libres_;
    travail_arrive_.wait(verrou, [this] { return !file_.empty(); });
    --libres_;
    std::function<void()> travail = std::move(file_.front());
    file_.pop_front();
    verrou.unlock();
    travail();
    verrou.lock();
  }
}

RuntimeAsynchrone& runtime_asynchrone() {
  static RuntimeAsynchrone* runtime = new RuntimeAsynchrone{
      ReserveFils(std::max(2u, std::thread::hardware_concurrency())), ReserveFils(64)};
  return *runtime;
}

}  // namespace talmor::host
