// A small fixed pool of threads that run the server's jobs (routing and
// building answers) in the order they were given, so that reading and
// writing sockets never waits for the state lock and the lock is never held
// by a thread that waits for a socket.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace talmor::lan {

class Ouvriers {
 public:
  // Starts `nombre` threads (at least one); raises std::system_error when
  // not even one can be started.
  explicit Ouvriers(std::size_t nombre);
  Ouvriers(const Ouvriers&) = delete;
  Ouvriers& operator=(const Ouvriers&) = delete;
  // Lets the running jobs finish, drops the waiting ones and joins.
  ~Ouvriers();

  void confier(std::function<void()> travail);

 private:
  void servir();

  std::mutex verrou_;
  std::condition_variable travail_arrive_;
  std::deque<std::function<void()>> file_;
  bool fin_ = false;
  std::vector<std::thread> fils_;
};

}  // namespace talmor::lan
