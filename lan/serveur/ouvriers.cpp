/*
 * Runs the jobs handed to confier on its threads: each thread in servir takes the queue's front
 * under verrou_ and runs it with the lock released, and the destructor sets fin_, drops queued
 * jobs and joins.
 */
#include "lan/serveur/ouvriers.h"

#include <algorithm>
#include <system_error>

namespace talmor::lan {

Ouvriers::Ouvriers(std::size_t nombre) {
  // A count of 0 still starts one thread.
  for (std::size_t i = 0; i < std::max<std::size_t>(nombre, 1); ++i) {
    try {
      fils_.emplace_back([this] { servir(); });
    } catch (const std::system_error&) {
      // Fewer threads still serve; none at all cannot.
      if (fils_.empty()) throw;
      break;
    }
  }
}

Ouvriers::~Ouvriers() {
  {
    std::lock_guard garde(verrou_);
    fin_ = true;
    file_.clear();
  }
  travail_arrive_.notify_all();
  for (std::thread& fil : fils_) fil.join();
}

void Ouvriers::confier(std::function<void()> travail) {
  {
    std::lock_guard garde(verrou_);
    file_.push_back(std::move(travail));
  }
  travail_arrive_.notify_one();
}

void Ouvriers::servir() {
  for (;;) {
    std::function<void()> travail;
    {
      std::unique_lock garde(verrou_);
      travail_arrive_.wait(garde, [this] { return fin_ || !file_.empty(); });
      // fin_ is checked before the queue, so no job starts after a stop.
      if (fin_) return;
      travail = std::move(file_.front());
      file_.pop_front();
    }
    try {
      travail();
    } catch (...) {
      // A failed job only loses its own answer.
    }
  }
}

}  // namespace talmor::lan
