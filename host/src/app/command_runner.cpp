#include "app/command_runner.hpp"

#include <utility>

#include "system/program.hpp"

namespace korva::app {

CommandRunner::CommandRunner() {
  files_.thread = std::thread([this] { serve(files_); });
  desktop_.thread = std::thread([this] { serve(desktop_); });
}

CommandRunner::~CommandRunner() { finish(); }

void CommandRunner::post(Lane lane, std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    if (!finishing_) {
      (lane == Lane::files ? files_ : desktop_).jobs.push_back(std::move(job));
      wake_.notify_all();
      return;
    }
  }
  job();
}

void CommandRunner::serve(Queue& queue) {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return finishing_ || !queue.jobs.empty(); });
      if (queue.jobs.empty()) return;  // finishing, and nothing left
      job = std::move(queue.jobs.front());
      queue.jobs.pop_front();
    }
    job();
  }
}

void CommandRunner::finish() {
  {
    const std::lock_guard lock(mutex_);
    if (finishing_) return;
    finishing_ = true;
    wake_.notify_all();
  }
  system::end_all_programs();
  for (Queue* queue : {&files_, &desktop_}) {
    if (queue->thread.joinable()) queue->thread.join();
  }
}

}  // namespace korva::app
