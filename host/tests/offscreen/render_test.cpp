#include "offscreen/render.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace korva::offscreen {
namespace {

TEST(PaintedJob, ReadsTheJobFromTheAddress) {
  const struct {
    std::string_view uri;
    std::optional<std::size_t> job;
  } cases[] = {
      {"korva://localhost/.painted/0", 0},
      {"korva://localhost/.painted/1", 1},
      {"korva://localhost/.painted/9999", 9999},
      // Not a job's address.
      {"korva://localhost/.painted/", std::nullopt},
      {"korva://localhost/.painted/10000", std::nullopt},
      {"korva://localhost/.painted/01", std::nullopt},
      {"korva://localhost/.painted/+1", std::nullopt},
      {"korva://localhost/.painted/-1", std::nullopt},
      {"korva://localhost/.painted/1?x", std::nullopt},
      {"korva://localhost/.painted/1#x", std::nullopt},
      {"korva://localhost/.painted/1/", std::nullopt},
      {"korva://localhost/.painted/ 1", std::nullopt},
      {"korva://localhost/.painted", std::nullopt},
      {"korva://localhost/js/engine.js", std::nullopt},
      // Another origin.
      {"korva://localhost.example/.painted/0", std::nullopt},
      {"korva://other/.painted/0", std::nullopt},
      {"https://localhost/.painted/0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(painted_job(c.uri), c.job) << c.uri;
}

}  // namespace
}  // namespace korva::offscreen
