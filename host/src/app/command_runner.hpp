// Runs the application's commands away from the window's thread, so that the
// window keeps painting and answering while a command writes a large file or
// waits for a desktop tool. No toolkit: unit-tested without a display.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::app {

// Two lanes, each one thread that takes its jobs in the order they came: file
// writes never wait behind a desktop tool that is slow to answer, and desktop
// tools never run two at a time (two settings of the picture would race).
enum class Lane { files, desktop };

class CommandRunner {
 public:
  CommandRunner();
  ~CommandRunner();  // finish()
  CommandRunner(const CommandRunner&) = delete;
  CommandRunner& operator=(const CommandRunner&) = delete;

  // Queues `job` on `lane`. After finish() the job runs at once on the calling
  // thread: nothing is dropped, and the programs it would start are refused.
  void post(Lane lane, std::function<void()> job);

  // For the end of the application: ends every program still running
  // (system::end_all_programs), lets the queued jobs run to their end (their
  // programs refused, their files still written) and joins the lanes.
  void finish();

 private:
  struct Queue {
    std::deque<std::function<void()>> jobs;
    std::thread thread;
  };
  void serve(Queue& queue);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool finishing_ = false;
  Queue files_;
  Queue desktop_;
};

}  // namespace korva::app
