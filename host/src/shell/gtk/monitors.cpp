#include "shell/gtk/monitors.hpp"

#include <gdk/gdk.h>

#include <vector>

#include "shell/gtk/output_modes.hpp"
#include "shell/monitor_size.hpp"

namespace korva::shell::gtk {
namespace {

// The device-pixel size of the largest of `display`'s monitors (by pixel
// count): the current mode the display server reports for each output, else
// GDK's logical size times its scale factor.
std::optional<toolbox::PixelSize> largest_of(GdkDisplay* display) {
  if (display == nullptr) return std::nullopt;
  if (const auto largest = largest_device_size(output_modes(display))) return largest;
  std::vector<OutputFacts> monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);  // logical pixels
    monitors.push_back(OutputFacts{std::nullopt, OutputTurn::none,
                                   toolbox::PixelSize{geometry.width, geometry.height},
                                   gdk_monitor_get_scale_factor(monitor)});
  }
  return largest_device_size(monitors);
}

class DisplayMonitors final : public Monitors {
 public:
  std::optional<toolbox::PixelSize> largest_monitor() const override {
    return largest_of(gdk_display_get_default());
  }
};

}  // namespace

std::unique_ptr<Monitors> display_monitors() { return std::make_unique<DisplayMonitors>(); }

}  // namespace korva::shell::gtk
