#include "shell/monitor_size.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>

namespace korva::shell {
namespace {

bool positive(int width, int height) { return width > 0 && height > 0; }
bool positive(const toolbox::PixelSize& size) { return positive(size.width, size.height); }
bool positive(const screens::Rect& rect) { return positive(rect.width, rect.height); }

bool sideways(screens::Rotation turn) {
  return turn == screens::Rotation::quarter || turn == screens::Rotation::three_quarters;
}

// A device side divided by a whole-number scale, to the nearest pixel, at
// least one.
int layout_side(int device, int scale) {
  if (scale <= 1) return device;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(device) / scale)));
}

screens::Rect layout_of(const OutputFacts& output, const toolbox::PixelSize& device) {
  if (output.layout && positive(*output.layout)) return *output.layout;
  return screens::Rect{output.x, output.y, layout_side(device.width, output.scale),
                       layout_side(device.height, output.scale)};
}

constexpr std::string_view kUnnamedPrefix = "monitor-";

// Every name unique: the first holder of a name keeps it; an empty name or a
// later holder's gets "monitor-N".
void give_names(screens::Monitors& monitors) {
  std::set<std::string, std::less<>> taken;
  std::vector<bool> keeps(monitors.size(), false);
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const std::string& name = monitors[i].name;
    keeps[i] = !name.empty() && taken.insert(name).second;
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (keeps[i]) continue;
    std::size_t number = i + 1;
    std::string name;
    do {
      name = std::string(kUnnamedPrefix) + std::to_string(number++);
    } while (taken.contains(name));
    taken.insert(name);
    monitors[i].name = std::move(name);
  }
}

// One primary monitor: the first that says so, else the first.
void choose_primary(screens::Monitors& monitors) {
  if (monitors.empty()) return;
  const auto said = std::ranges::find(monitors, true, &screens::Monitor::primary);
  const auto chosen = said == monitors.end() ? monitors.begin() : said;
  for (auto monitor = monitors.begin(); monitor != monitors.end(); ++monitor)
    monitor->primary = monitor == chosen;
}

}  // namespace

std::optional<toolbox::PixelSize> device_size(const OutputFacts& output) {
  if (output.mode && positive(*output.mode)) {
    if (sideways(output.turn)) return toolbox::PixelSize{output.mode->height, output.mode->width};
    return output.mode;
  }
  if (!output.layout || !positive(*output.layout) || output.scale <= 0) return std::nullopt;
  // A size past what an int holds is no monitor's.
  constexpr std::int64_t most = std::numeric_limits<int>::max();
  const std::int64_t width = std::int64_t{output.layout->width} * output.scale;
  const std::int64_t height = std::int64_t{output.layout->height} * output.scale;
  if (width > most || height > most) return std::nullopt;
  return toolbox::PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

screens::Monitors monitors_of(std::span<const OutputFacts> outputs) {
  screens::Monitors monitors;
  for (const OutputFacts& output : outputs) {
    const std::optional<toolbox::PixelSize> device = device_size(output);
    if (!device) continue;
    const screens::Rect layout = layout_of(output, *device);
    monitors.push_back(screens::Monitor{
        .name = output.name,
        .layout = layout,
        .device = *device,
        .scale = static_cast<double>(device->width) / layout.width,
        .rotation = output.turn,
        .primary = output.primary,
    });
  }
  choose_primary(monitors);
  give_names(monitors);
  return monitors;
}

const screens::Monitor* holding_most(const screens::Monitors& monitors,
                                     const screens::Rect& window) {
  // One side of the overlap of [a, a + a_length) and [b, b + b_length), in 64
  // bits so that no far corner overflows.
  const auto overlap = [](int a, int a_length, int b, int b_length) {
    const std::int64_t start = std::max<std::int64_t>(a, b);
    const std::int64_t end = std::min(std::int64_t{a} + a_length, std::int64_t{b} + b_length);
    return std::max<std::int64_t>(0, end - start);
  };
  const screens::Monitor* best = nullptr;
  std::int64_t best_area = 0;
  for (const screens::Monitor& monitor : monitors) {
    const screens::Rect& r = monitor.layout;
    const std::int64_t area = overlap(r.x, r.width, window.x, window.width) *
                              overlap(r.y, r.height, window.y, window.height);
    if (area > best_area) {
      best = &monitor;
      best_area = area;
    }
  }
  return best;
}

const screens::Monitor* toolkit_monitor(const screens::Monitors& monitors,
                                        const screens::Rect& geometry, int scale,
                                        std::string_view model) {
  // The layout `geometry` is at `factor` times (in 64 bits: no side overflows).
  const auto at = [&](std::int64_t factor) -> const screens::Monitor* {
    const auto times = [factor](int side) { return std::int64_t{side} * factor; };
    const auto found = std::ranges::find_if(monitors, [&](const screens::Monitor& monitor) {
      const screens::Rect& r = monitor.layout;
      return r.x == times(geometry.x) && r.y == times(geometry.y) &&
             r.width == times(geometry.width) && r.height == times(geometry.height);
    });
    return found == monitors.end() ? nullptr : &*found;
  };
  if (const screens::Monitor* monitor = at(1)) return monitor;
  if (scale > 1) {
    if (const screens::Monitor* monitor = at(scale)) return monitor;
  }
  if (model.empty()) return nullptr;
  return screens::find_monitor(monitors, model);
}

}  // namespace korva::shell
