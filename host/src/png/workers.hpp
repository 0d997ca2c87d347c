// The threads the strips of every picture are compressed on: one per core
// this process may run on, shared by all encoders, jobs taken in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::png {

class Workers {
 public:
  explicit Workers(std::size_t threads);
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  // Runs the jobs already posted, then joins the threads.
  ~Workers();

  void post(std::function<void()> job);
  [[nodiscard]] std::size_t size() const { return threads_.size(); }

 private:
  void work(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::jthread> threads_;
};

// The cores this process may run on (its CPU affinity: `taskset -c 0,1`
// gives 2), at least 1.
std::size_t usable_cores();

// The process's workers, one per usable core, made on first use.
Workers& shared_workers();

}  // namespace korva::png
