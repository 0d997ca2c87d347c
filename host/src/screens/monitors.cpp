#include "screens/monitors.hpp"

#include <algorithm>
#include <cstdint>

namespace korva::screens {

const Monitor* largest(const Monitors& monitors) {
  const Monitor* best = nullptr;
  auto area = [](const Monitor& m) {
    return std::int64_t{m.device.width} * std::int64_t{m.device.height};
  };
  for (const Monitor& monitor : monitors)
    if (best == nullptr || area(monitor) > area(*best)) best = &monitor;
  return best;
}

const Monitor* find_monitor(const Monitors& monitors, std::string_view name) {
  const auto found = std::ranges::find(monitors, name, &Monitor::name);
  return found == monitors.end() ? nullptr : &*found;
}

Rect layout_box(const Monitors& monitors) {
  if (monitors.empty()) return {};
  int left = monitors.front().layout.x;
  int top = monitors.front().layout.y;
  int right = left + monitors.front().layout.width;
  int bottom = top + monitors.front().layout.height;
  for (const Monitor& monitor : monitors) {
    const Rect& r = monitor.layout;
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  return Rect{left, top, right - left, bottom - top};
}

int rotation_degrees(Rotation rotation) {
  switch (rotation) {
    case Rotation::quarter:
      return 90;
    case Rotation::half:
      return 180;
    case Rotation::three_quarters:
      return 270;
    case Rotation::none:
      break;
  }
  return 0;
}

}  // namespace korva::screens
