#include "shell/monitor_size.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace korva::toolbox {

void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

}  // namespace korva::toolbox

namespace korva::shell {
using toolbox::PixelSize;

namespace {

using Turn = OutputTurn;
constexpr std::optional<PixelSize> kNone = std::nullopt;

// An output with a mode (and what the toolkit says of it beside).
OutputFacts mode(int width, int height, Turn turn = Turn::none,
                 std::optional<PixelSize> logical = std::nullopt, int scale = 1) {
  return {PixelSize{width, height}, turn, logical, scale};
}
// An output the server said nothing of: the toolkit's logical size and scale.
OutputFacts logical(int width, int height, int scale) {
  return {std::nullopt, Turn::none, PixelSize{width, height}, scale};
}

TEST(MonitorSize, TheLargestOutputInDevicePixels) {
  const struct {
    std::string_view what;
    std::vector<OutputFacts> outputs;
    std::optional<PixelSize> size;
  } cases[] = {
      // The mode wins over the toolkit's logical size times its rounded-up scale.
      {"3840x2160 at scale 1", {mode(3840, 2160, Turn::none, PixelSize{3840, 2160}, 1)}, PixelSize{3840, 2160}},
      {"3840x2160 at scale 1.25", {mode(3840, 2160, Turn::none, PixelSize{3072, 1728}, 2)}, PixelSize{3840, 2160}},
      {"3840x2160 at scale 1.5", {mode(3840, 2160, Turn::none, PixelSize{2560, 1440}, 2)}, PixelSize{3840, 2160}},
      {"3840x2160 at scale 1.75", {mode(3840, 2160, Turn::none, PixelSize{2194, 1234}, 2)}, PixelSize{3840, 2160}},
      {"3840x2160 at scale 2", {mode(3840, 2160, Turn::none, PixelSize{1920, 1080}, 2)}, PixelSize{3840, 2160}},
      {"2560x1600 at scale 3", {mode(2560, 1600, Turn::none, PixelSize{853, 533}, 3)}, PixelSize{2560, 1600}},
      // Turned outputs.
      {"a quarter turn", {mode(3840, 2160, Turn::quarter)}, PixelSize{2160, 3840}},
      {"three quarters", {mode(1920, 1080, Turn::three_quarters)}, PixelSize{1080, 1920}},
      {"a half turn", {mode(1920, 1080, Turn::half)}, PixelSize{1920, 1080}},
      {"a quarter turn at scale 1.5",
       {mode(3840, 2160, Turn::quarter, PixelSize{1440, 2560}, 2)}, PixelSize{2160, 3840}},
      // The last resort.
      {"no mode: logical x scale", {logical(1920, 1080, 2)}, PixelSize{3840, 2160}},
      {"no mode at scale 1", {logical(1366, 768, 1)}, PixelSize{1366, 768}},
      {"a mode without sides: logical x scale", {mode(0, 0, Turn::none, PixelSize{1280, 800}, 1)},
       PixelSize{1280, 800}},
      // Several monitors: the most pixels, not the widest; the first of equals.
      {"a 4K beside a 1080p", {mode(1920, 1080), mode(3840, 2160)}, PixelSize{3840, 2160}},
      {"a tall 4K beside a wide 2560x1080",
       {mode(2560, 1080), mode(3840, 2160, Turn::quarter)}, PixelSize{2160, 3840}},
      {"wider is not larger", {mode(2560, 1080), mode(1920, 1600)}, PixelSize{1920, 1600}},
      {"equals: the first", {mode(1920, 1080), mode(1080, 1920)}, PixelSize{1920, 1080}},
      {"a mode beside a logical size", {logical(1280, 720, 2), mode(2560, 1600)}, PixelSize{2560, 1600}},
      {"an output without a size among others", {OutputFacts{}, mode(1024, 768)}, PixelSize{1024, 768}},
      // Nothing to tell.
      {"no outputs", {}, kNone},
      {"nothing known", {OutputFacts{}}, kNone},
      {"negative sides", {mode(-3840, 2160), logical(1920, -1080, 1)}, kNone},
      {"a zero scale", {logical(1920, 1080, 0)}, kNone},
      {"past an int", {logical(2'000'000'000, 1080, 2)}, kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(largest_device_size(c.outputs), c.size) << c.what;
}

}  // namespace
}  // namespace korva::shell
