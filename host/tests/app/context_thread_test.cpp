/*
 * Checks that work handed to a thread is complete on return, and that an exception in it or a
 * failed thread start exits the process with status 101, hence the death tests.
 */
#include "app/context_thread.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace korva::app {
namespace {

TEST(ContextThread, TheWorkIsDoneWhenItReturns) {
  int done = 0;
  // `done` is a plain int, readable afterwards only because the call waits for the work.
  run_on_thread(kContextStackBytes, [&done] { done = 1; });
  EXPECT_EQ(done, 1);
}

TEST(ContextThreadDeathTest, AFailureWhileBuildingEndsWithStatus101) {
  // The newline in the exception's text must come out as a space, keeping the report on one line.
  EXPECT_EXIT(run_on_thread(kContextStackBytes, [] { throw std::runtime_error("no table\nsecond line"); }),
              ::testing::ExitedWithCode(101),
              "^korva: the application context panicked during creation: no table second line\n$");
  // An int carries no message, so the report ends without a colon.
  EXPECT_EXIT(run_on_thread(kContextStackBytes, [] { throw 7; }), ::testing::ExitedWithCode(101),
              "^korva: the application context panicked during creation\n$");
}

TEST(ContextThreadDeathTest, AThreadThatCannotStartEndsWithStatus101) {
  // A stack below the system's minimum cannot be given to a thread.
  EXPECT_EXIT(run_on_thread(1, [] {}), ::testing::ExitedWithCode(101),
              "^korva: unable to create thread with 1 bytes stack: Invalid argument");
  // Nor can one larger than the address space.
  constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max() / 2 / (1024 * 1024) * (1024 * 1024);
  // With a 64-bit size_t kHuge is 2^63 - 2^20, a whole number of MiB, so the size is expected in
  // MiB, not bytes.
  EXPECT_EXIT(run_on_thread(kHuge, [] {}), ::testing::ExitedWithCode(101),
              "^korva: unable to create thread with [0-9]+MiB stack: .+ \\(os error [0-9]+\\)");
}

}  // namespace
}  // namespace korva::app
