#include "app/command_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "system/program.hpp"

namespace korva::app {
namespace {

using namespace std::chrono_literals;

const system::Environment kSystemPath{{"PATH", "/usr/bin:/bin"}};

// A file write is never held up by a desktop tool that is slow to answer, and
// each lane keeps the order of its jobs.
TEST(CommandRunner, FilesDoNotWaitForTheDesktopAndEachLaneKeepsItsOrder) {
  CommandRunner runner;
  std::mutex mutex;
  std::vector<std::string> order;
  const auto note = [&](std::string what) {
    const std::lock_guard lock(mutex);
    order.push_back(std::move(what));
  };
  std::promise<void> tool_may_end;
  std::shared_future<void> release = tool_may_end.get_future().share();
  std::promise<void> files_done;
  runner.post(Lane::desktop, [&, release] {
    release.wait();
    note("desktop 1");
  });
  runner.post(Lane::desktop, [&] { note("desktop 2"); });
  runner.post(Lane::files, [&] { note("files 1"); });
  runner.post(Lane::files, [&] {
    note("files 2");
    files_done.set_value();
  });
  ASSERT_EQ(files_done.get_future().wait_for(5s), std::future_status::ready)
      << "the file lane waited for the desktop lane";
  tool_may_end.set_value();
  runner.finish();
  EXPECT_EQ(order, (std::vector<std::string>{"files 1", "files 2", "desktop 1", "desktop 2"}));
}

// Closing ends a tool that hangs, lets the queued jobs finish (their tools are
// refused at once) and runs later posts on the caller's thread.
TEST(CommandRunnerDeathTest, FinishEndsAHangingToolAndRunsWhatIsQueued) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CommandRunner runner;
        std::atomic<int> hung = -1;
        std::atomic<int> queued = -1;
        std::promise<void> started;
        runner.post(Lane::desktop, [&] {
          started.set_value();
          hung = static_cast<int>(
              system::run_program({"sleep", "60"}, kSystemPath, system::Output::discard, 60s).status);
        });
        runner.post(Lane::desktop, [&] {
          queued = static_cast<int>(system::run_program({"true"}, kSystemPath).status);
        });
        started.get_future().wait();
        std::this_thread::sleep_for(200ms);
        const auto begun = std::chrono::steady_clock::now();
        runner.finish();
        const bool quick = std::chrono::steady_clock::now() - begun < 5s;
        bool ran_here = false;
        runner.post(Lane::files, [&] { ran_here = true; });
        const int cancelled = static_cast<int>(system::ProgramResult::Status::cancelled);
        std::exit(hung == cancelled && queued == cancelled && quick && ran_here ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korva::app
