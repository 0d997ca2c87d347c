#include "shell/gtk/monitors.hpp"

#include <gdk/gdk.h>

namespace korva::shell::gtk {
namespace {

// The native size of the largest of `display`'s monitors (by pixel count):
// its logical size times its scale factor.
std::optional<PixelSize> largest_of(GdkDisplay* display) {
  if (display == nullptr) return std::nullopt;
  std::optional<PixelSize> largest;
  long long largest_area = 0;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);  // logical pixels
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const PixelSize size{geometry.width * scale, geometry.height * scale};
    const long long area = static_cast<long long>(size.width) * size.height;
    if (size.width <= 0 || size.height <= 0 || area <= largest_area) continue;
    largest = size;
    largest_area = area;
  }
  return largest;
}

class DisplayMonitors final : public Monitors {
 public:
  std::optional<PixelSize> largest_monitor() const override {
    return largest_of(gdk_display_get_default());
  }
};

}  // namespace

std::unique_ptr<Monitors> display_monitors() { return std::make_unique<DisplayMonitors>(); }

}  // namespace korva::shell::gtk
