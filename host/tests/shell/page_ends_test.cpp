#include "shell/page_ends.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::shell {
namespace {

using Step = AfterPageEnd;
constexpr Step kLoad = AfterPageEnd::load_again;
constexpr Step kWait = AfterPageEnd::wait_for_user;

TEST(PageEnds, LoadsAgainUnlessTheEndBeforeWasLessThanAMinuteAgo) {
  struct Case {
    const char* what;
    std::vector<int> ends;  // seconds from the window's start
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the first end", {0}, {kLoad}},
      {"the first end, long after the start", {3600}, {kLoad}},
      {"again within the minute", {0, 59}, {kLoad, kWait}},
      {"again a minute later", {0, 60}, {kLoad, kLoad}},
      {"ending at every load the user asks for", {0, 30, 45, 50}, {kLoad, kWait, kWait, kWait}},
      {"a minute of quiet after waiting", {0, 30, 100}, {kLoad, kWait, kLoad}},
      // Counted from the end before, not from the first.
      {"each a little under a minute apart", {0, 61, 90}, {kLoad, kLoad, kWait}},
  };
  for (const Case& c : cases) {
    PageEnds ends;
    std::vector<Step> steps;
    for (const int second : c.ends)
      steps.push_back(ends.ended(PageEnds::Clock::time_point{} + std::chrono::seconds(second)));
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

}  // namespace
}  // namespace korva::shell
