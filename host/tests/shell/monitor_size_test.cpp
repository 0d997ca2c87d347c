#include "shell/monitor_size.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korva::toolbox {

void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

}  // namespace korva::toolbox

namespace korva::screens {

void PrintTo(const Monitor& monitor, std::ostream* out) {
  *out << monitor.name << " " << monitor.layout.width << "x" << monitor.layout.height << "+"
       << monitor.layout.x << "+" << monitor.layout.y << " device " << monitor.device.width << "x"
       << monitor.device.height << " scale " << monitor.scale << " turned "
       << rotation_degrees(monitor.rotation) << (monitor.primary ? " primary" : "");
}

}  // namespace korva::screens

namespace korva::shell {
using screens::Monitor;
using screens::Rect;
using toolbox::PixelSize;

namespace {

using Turn = screens::Rotation;
constexpr std::optional<PixelSize> kNone = std::nullopt;

// An output with a mode (and, beside, what the compositor or the toolkit says
// of its place and its whole-number scale).
OutputFacts mode(int width, int height, Turn turn = Turn::none,
                 std::optional<PixelSize> logical = std::nullopt, int scale = 1) {
  OutputFacts output;
  output.mode = PixelSize{width, height};
  output.turn = turn;
  output.scale = scale;
  if (logical) output.layout = Rect{0, 0, logical->width, logical->height};
  return output;
}
// An output the server gave no mode for: the toolkit's logical size and scale.
OutputFacts logical(int width, int height, int scale) {
  OutputFacts output;
  output.layout = Rect{0, 0, width, height};
  output.scale = scale;
  return output;
}

// The largest monitor as the shell's largest_monitor() gives it.
std::optional<PixelSize> largest_device_size(const std::vector<OutputFacts>& outputs) {
  const screens::Monitors monitors = monitors_of(outputs);
  const Monitor* largest = screens::largest(monitors);
  return largest == nullptr ? kNone : std::optional(largest->device);
}

TEST(MonitorSize, TheLargestOutputInDevicePixels) {
  const struct {
    std::string_view what;
    std::vector<OutputFacts> outputs;
    std::optional<PixelSize> size;
  } cases[] = {
      // The mode wins over the toolkit's logical size times its rounded-up scale.
      {"3840x2160 at scale 1",
       {mode(3840, 2160, Turn::none, PixelSize{3840, 2160}, 1)},
       PixelSize{3840, 2160}},
      {"3840x2160 at scale 1.25",
       {mode(3840, 2160, Turn::none, PixelSize{3072, 1728}, 2)},
       PixelSize{3840, 2160}},
      {"3840x2160 at scale 1.5",
       {mode(3840, 2160, Turn::none, PixelSize{2560, 1440}, 2)},
       PixelSize{3840, 2160}},
      {"3840x2160 at scale 1.75",
       {mode(3840, 2160, Turn::none, PixelSize{2194, 1234}, 2)},
       PixelSize{3840, 2160}},
      {"3840x2160 at scale 2",
       {mode(3840, 2160, Turn::none, PixelSize{1920, 1080}, 2)},
       PixelSize{3840, 2160}},
      {"2560x1600 at scale 3",
       {mode(2560, 1600, Turn::none, PixelSize{853, 533}, 3)},
       PixelSize{2560, 1600}},
      // Turned outputs.
      {"a quarter turn", {mode(3840, 2160, Turn::quarter)}, PixelSize{2160, 3840}},
      {"three quarters", {mode(1920, 1080, Turn::three_quarters)}, PixelSize{1080, 1920}},
      {"a half turn", {mode(1920, 1080, Turn::half)}, PixelSize{1920, 1080}},
      {"a quarter turn at scale 1.5",
       {mode(3840, 2160, Turn::quarter, PixelSize{1440, 2560}, 2)},
       PixelSize{2160, 3840}},
      // The last resort.
      {"no mode: logical x scale", {logical(1920, 1080, 2)}, PixelSize{3840, 2160}},
      {"no mode at scale 1", {logical(1366, 768, 1)}, PixelSize{1366, 768}},
      {"a mode without sides: logical x scale",
       {mode(0, 0, Turn::none, PixelSize{1280, 800}, 1)},
       PixelSize{1280, 800}},
      // Several monitors: the most pixels, not the widest; the first of equals.
      {"a 4K beside a 1080p", {mode(1920, 1080), mode(3840, 2160)}, PixelSize{3840, 2160}},
      {"a tall 4K beside a wide 2560x1080",
       {mode(2560, 1080), mode(3840, 2160, Turn::quarter)},
       PixelSize{2160, 3840}},
      {"wider is not larger", {mode(2560, 1080), mode(1920, 1600)}, PixelSize{1920, 1600}},
      {"equals: the first", {mode(1920, 1080), mode(1080, 1920)}, PixelSize{1920, 1080}},
      {"a mode beside a logical size",
       {logical(1280, 720, 2), mode(2560, 1600)},
       PixelSize{2560, 1600}},
      {"an output without a size among others",
       {OutputFacts{}, mode(1024, 768)},
       PixelSize{1024, 768}},
      // Nothing to tell.
      {"no outputs", {}, kNone},
      {"nothing known", {OutputFacts{}}, kNone},
      {"negative sides", {mode(-3840, 2160), logical(1920, -1080, 1)}, kNone},
      {"a zero scale", {logical(1920, 1080, 0)}, kNone},
      {"past an int", {logical(2'000'000'000, 1080, 2)}, kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(largest_device_size(c.outputs), c.size) << c.what;
}

// An output as a compositor describes it: its name, its current mode and
// turn, its place and size in the layout.
OutputFacts output(std::string name, PixelSize mode, Turn turn, Rect layout, bool primary = false) {
  OutputFacts facts;
  facts.name = std::move(name);
  facts.mode = mode;
  facts.turn = turn;
  facts.layout = layout;
  facts.primary = primary;
  return facts;
}
// One the server gave no mode for: the compositor's or the toolkit's layout
// and whole-number scale.
OutputFacts no_mode(std::string name, Rect layout, int scale = 1) {
  OutputFacts facts;
  facts.name = std::move(name);
  facts.layout = layout;
  facts.scale = scale;
  return facts;
}
// One with a mode but no layout: a corner and a whole-number scale.
OutputFacts no_layout(std::string name, PixelSize mode, Turn turn, int x, int y, int scale) {
  OutputFacts facts;
  facts.name = std::move(name);
  facts.mode = mode;
  facts.turn = turn;
  facts.x = x;
  facts.y = y;
  facts.scale = scale;
  return facts;
}
// One with nothing but a name.
OutputFacts sizeless(std::string name, bool primary = false) {
  OutputFacts facts;
  facts.name = std::move(name);
  facts.primary = primary;
  return facts;
}

TEST(MonitorSize, EveryMonitorOfALayout) {
  const struct {
    std::string_view what;
    std::vector<OutputFacts> outputs;
    screens::Monitors monitors;
  } cases[] = {
      {"a landscape output and a landscape mode turned to portrait beside it",
       {output("HEADLESS-1", {2560, 1440}, Turn::none, {0, 0, 2560, 1440}),
        output("HEADLESS-2", {1920, 1080}, Turn::quarter, {2560, 0, 1080, 1920})},
       {{"HEADLESS-1", {0, 0, 2560, 1440}, {2560, 1440}, 1, Turn::none, true},
        {"HEADLESS-2", {2560, 0, 1080, 1920}, {1080, 1920}, 1, Turn::quarter, false}}},
      {"every turn of one mode",
       {output("A", {1920, 1080}, Turn::none, {0, 0, 1920, 1080}),
        output("B", {1920, 1080}, Turn::quarter, {1920, 0, 1080, 1920}),
        output("C", {1920, 1080}, Turn::half, {3000, 0, 1920, 1080}),
        output("D", {1920, 1080}, Turn::three_quarters, {4920, 0, 1080, 1920})},
       {{"A", {0, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, true},
        {"B", {1920, 0, 1080, 1920}, {1080, 1920}, 1, Turn::quarter, false},
        {"C", {3000, 0, 1920, 1080}, {1920, 1080}, 1, Turn::half, false},
        {"D", {4920, 0, 1080, 1920}, {1080, 1920}, 1, Turn::three_quarters, false}}},
      {"a portrait mode unturned, and turned to landscape",
       {output("DSI-1", {1200, 1920}, Turn::none, {0, 0, 1200, 1920}),
        output("DSI-2", {1200, 1920}, Turn::three_quarters, {1200, 0, 1920, 1200})},
       {{"DSI-1", {0, 0, 1200, 1920}, {1200, 1920}, 1, Turn::none, true},
        {"DSI-2", {1200, 0, 1920, 1200}, {1920, 1200}, 1, Turn::three_quarters, false}}},
      {"fractional scales: the mode over the layout's logical size",
       {output("eDP-1", {3840, 2160}, Turn::none, {0, 0, 2560, 1440}),
        output("DP-1", {3840, 2160}, Turn::none, {2560, 0, 3072, 1728}),
        output("DP-2", {3840, 2160}, Turn::quarter, {5632, 0, 1440, 2560})},
       {{"eDP-1", {0, 0, 2560, 1440}, {3840, 2160}, 1.5, Turn::none, true},
        {"DP-1", {2560, 0, 3072, 1728}, {3840, 2160}, 1.25, Turn::none, false},
        {"DP-2", {5632, 0, 1440, 2560}, {2160, 3840}, 1.5, Turn::quarter, false}}},
      {"whole scales beside each other",
       {output("eDP-1", {2560, 1600}, Turn::none, {0, 0, 1280, 800}),
        output("HDMI-1", {1920, 1080}, Turn::none, {1280, 0, 1920, 1080})},
       {{"eDP-1", {0, 0, 1280, 800}, {2560, 1600}, 2, Turn::none, true},
        {"HDMI-1", {1280, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, false}}},
      {"a gap between monitors, one lower",
       {output("DP-1", {1920, 1080}, Turn::none, {0, 0, 1920, 1080}),
        output("DP-2", {1280, 1024}, Turn::none, {2000, 300, 1280, 1024})},
       {{"DP-1", {0, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, true},
        {"DP-2", {2000, 300, 1280, 1024}, {1280, 1024}, 1, Turn::none, false}}},
      {"negative places, the primary right of and below the others",
       {output("DP-1", {1920, 1080}, Turn::none, {-1920, 0, 1920, 1080}),
        output("DP-2", {1920, 1080}, Turn::half, {0, -1080, 1920, 1080}),
        output("eDP-1", {1920, 1200}, Turn::none, {0, 0, 1920, 1200}, true)},
       {{"DP-1", {-1920, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, false},
        {"DP-2", {0, -1080, 1920, 1080}, {1920, 1080}, 1, Turn::half, false},
        {"eDP-1", {0, 0, 1920, 1200}, {1920, 1200}, 1, Turn::none, true}}},
      {"mirrored outputs each keep their name and the same rectangle",
       {output("eDP-1", {1920, 1080}, Turn::none, {0, 0, 1920, 1080}),
        output("HDMI-1", {1920, 1080}, Turn::none, {0, 0, 1920, 1080}, true)},
       {{"eDP-1", {0, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, false},
        {"HDMI-1", {0, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, true}}},
      {"missing and repeated names: monitor-N by the place in the list",
       {output("", {1920, 1080}, Turn::none, {0, 0, 1920, 1080}),
        output("DELL U2415", {1920, 1200}, Turn::none, {1920, 0, 1920, 1200}),
        output("DELL U2415", {1920, 1200}, Turn::none, {3840, 0, 1920, 1200}),
        output("", {1920, 1080}, Turn::none, {5760, 0, 1920, 1080})},
       {{"monitor-1", {0, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, true},
        {"DELL U2415", {1920, 0, 1920, 1200}, {1920, 1200}, 1, Turn::none, false},
        {"monitor-3", {3840, 0, 1920, 1200}, {1920, 1200}, 1, Turn::none, false},
        {"monitor-4", {5760, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, false}}},
      {"a made-up name an output holds is not given again",
       {output("", {1920, 1080}, Turn::none, {0, 0, 1920, 1080}),
        output("monitor-1", {1920, 1080}, Turn::none, {1920, 0, 1920, 1080})},
       {{"monitor-2", {0, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, true},
        {"monitor-1", {1920, 0, 1920, 1080}, {1920, 1080}, 1, Turn::none, false}}},
      {"no mode: the layout times the whole scale (GDK's geometry, RandR's pixels)",
       {no_mode("left", {0, 0, 1280, 800}), no_mode("right", {1280, 0, 800, 1280}),
        no_mode("HDMI-1", {2080, 0, 1920, 1080}, 2)},
       {{"left", {0, 0, 1280, 800}, {1280, 800}, 1, Turn::none, true},
        {"right", {1280, 0, 800, 1280}, {800, 1280}, 1, Turn::none, false},
        {"HDMI-1", {2080, 0, 1920, 1080}, {3840, 2160}, 2, Turn::none, false}}},
      {"no layout: the corner, the device size over the whole scale",
       {no_layout("DP-1", {3840, 2160}, Turn::none, -1920, 0, 2),
        no_layout("DP-2", {2560, 1600}, Turn::quarter, 0, 0, 3),
        no_layout("DP-3", {1920, 1080}, Turn::none, 1000, 50, 0)},
       {{"DP-1", {-1920, 0, 1920, 1080}, {3840, 2160}, 2, Turn::none, true},
        {"DP-2", {0, 0, 533, 853}, {1600, 2560}, 1600.0 / 533, Turn::quarter, false},
        {"DP-3", {1000, 50, 1920, 1080}, {1920, 1080}, 1, Turn::none, false}}},
      {"an output without a size is left out, and counts for no name",
       {sizeless("HDMI-1"), output("", {1024, 768}, Turn::none, {0, 0, 1024, 768}),
        no_mode("DP-1", {0, 0, 0, 0})},
       {{"monitor-1", {0, 0, 1024, 768}, {1024, 768}, 1, Turn::none, true}}},
      {"two that say they are primary: the first",
       {output("A", {800, 600}, Turn::none, {0, 0, 800, 600}),
        output("B", {800, 600}, Turn::none, {800, 0, 800, 600}, true),
        output("C", {800, 600}, Turn::none, {1600, 0, 800, 600}, true)},
       {{"A", {0, 0, 800, 600}, {800, 600}, 1, Turn::none, false},
        {"B", {800, 0, 800, 600}, {800, 600}, 1, Turn::none, true},
        {"C", {1600, 0, 800, 600}, {800, 600}, 1, Turn::none, false}}},
      {"the primary left out: the first that is kept",
       {sizeless("HDMI-1", true), output("DP-1", {800, 600}, Turn::none, {0, 0, 800, 600})},
       {{"DP-1", {0, 0, 800, 600}, {800, 600}, 1, Turn::none, true}}},
      {"no outputs", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(monitors_of(c.outputs), c.monitors) << c.what;
}

// Two monitors side by side and a turned one below, as listed.
const screens::Monitors kDesk = monitors_of(std::vector<OutputFacts>{
    output("DP-1", {2560, 1440}, Turn::none, {0, 0, 2560, 1440}),
    output("DP-2", {1920, 1080}, Turn::none, {2560, 0, 1920, 1080}),
    output("HDMI-1", {1920, 1080}, Turn::quarter, {-1080, -400, 1080, 1920}),
    output("HDMI-2", {1920, 1080}, Turn::none, {2560, 0, 1920, 1080})});  // DP-2's mirror

std::string name_of(const Monitor* monitor) {
  return monitor == nullptr ? "(none)" : monitor->name;
}

TEST(MonitorSize, TheMonitorThatHoldsMostOfAWindow) {
  const struct {
    std::string_view what;
    Rect window;
    std::string monitor;
  } cases[] = {
      {"inside one", {100, 100, 800, 600}, "DP-1"},
      {"across two, more on the right", {2300, 100, 800, 600}, "DP-2"},
      {"across two, more on the left", {2000, 100, 1000, 600}, "DP-1"},
      {"half and half: the first", {2160, 100, 800, 600}, "DP-1"},
      {"at a negative place", {-1000, -300, 800, 600}, "HDMI-1"},
      {"over a mirrored pair: the first", {3000, 100, 800, 600}, "DP-2"},
      {"off every monitor", {5000, 5000, 800, 600}, "(none)"},
      {"in the gap below a monitor", {2600, 1200, 300, 100}, "(none)"},
      {"larger than the layout", {-5000, -5000, 20000, 20000}, "DP-1"},
      {"no size", {100, 100, 0, 0}, "(none)"},
      {"far corners past an int", {2'000'000'000, 0, 2'000'000'000, 100}, "(none)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_of(holding_most(kDesk, c.window)), c.monitor) << c.what;
  EXPECT_EQ(holding_most({}, Rect{0, 0, 100, 100}), nullptr);
}

TEST(MonitorSize, TheToolkitsMonitorInTheList) {
  const struct {
    std::string_view what;
    Rect geometry;
    int scale;
    std::string_view model;
    std::string monitor;
  } cases[] = {
      {"the same geometry", {2560, 0, 1920, 1080}, 1, "", "DP-2"},
      {"the geometry wins over the model", {0, 0, 2560, 1440}, 1, "HDMI-1", "DP-1"},
      {"at a negative place", {-1080, -400, 1080, 1920}, 1, "", "HDMI-1"},
      {"X11 at GDK_SCALE=2: the geometry halved", {1280, 0, 960, 540}, 2, "", "DP-2"},
      {"halved at a negative place", {-540, -200, 540, 960}, 2, "", "HDMI-1"},
      {"no geometry matches: the model", {0, 0, 1280, 720}, 1, "HDMI-2", "HDMI-2"},
      {"neither", {0, 0, 1280, 720}, 1, "headless", "(none)"},
      {"neither, no model", {0, 0, 1000, 700}, 2, "", "(none)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_of(toolkit_monitor(kDesk, c.geometry, c.scale, c.model)), c.monitor) << c.what;
}

}  // namespace
}  // namespace korva::shell
