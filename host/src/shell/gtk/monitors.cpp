#include "shell/gtk/monitors.hpp"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/randr_outputs.hpp"
#include "shell/gtk/wayland_outputs.hpp"
#include "shell/monitor_size.hpp"

namespace korva::shell::gtk {
namespace {

constexpr MonitorSource kSources[] = {MonitorSource::wayland, MonitorSource::randr_monitors,
                                      MonitorSource::randr_crtcs, MonitorSource::toolkit};

// GDK's monitors: their logical geometry, whole-number scale factor, model
// (on X11 the RandR monitor's name) and the primary one. GDK 3 rounds a
// fractional scale up, so their device size is only the last resort.
std::vector<OutputFacts> toolkit_outputs(GdkDisplay* display) {
  std::vector<OutputFacts> outputs;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    OutputFacts output;
    if (const char* model = gdk_monitor_get_model(monitor)) output.name = model;
    output.layout = screens::Rect{geometry.x, geometry.y, geometry.width, geometry.height};
    output.scale = gdk_monitor_get_scale_factor(monitor);
    output.primary = monitor == primary;
    outputs.push_back(std::move(output));
  }
  return outputs;
}

std::vector<OutputFacts> outputs_from(GdkDisplay* display, MonitorSource source) {
  switch (source) {
    case MonitorSource::wayland:
      return wayland_outputs(display);
    case MonitorSource::randr_monitors:
      return randr_monitors(display);
    case MonitorSource::randr_crtcs:
      return randr_crtcs(display);
    case MonitorSource::toolkit:
      return toolkit_outputs(display);
  }
  return {};
}

screens::Monitors monitors_of_display(GdkDisplay* display, MonitorSource source) {
  if (display == nullptr) return {};
  return monitors_of(outputs_from(display, source));
}

screens::Monitors display_list(GdkDisplay* display) {
  for (const MonitorSource source : kSources) {
    screens::Monitors monitors = monitors_of_display(display, source);
    if (!monitors.empty()) return monitors;
  }
  return {};
}

// The application's main window: its first application window (the one the
// context's first settings made), when it is shown.
GtkWidget* main_window() {
  GApplication* application = g_application_get_default();
  if (application == nullptr || !GTK_IS_APPLICATION(application)) return nullptr;
  GtkWidget* first = nullptr;
  guint first_id = 0;
  for (GList* link = gtk_application_get_windows(GTK_APPLICATION(application)); link != nullptr;
       link = link->next) {
    if (!GTK_IS_APPLICATION_WINDOW(link->data)) continue;
    const guint id = gtk_application_window_get_id(GTK_APPLICATION_WINDOW(link->data));
    if (first == nullptr || id < first_id) {
      first = GTK_WIDGET(link->data);
      first_id = id;
    }
  }
  return first != nullptr && gtk_widget_get_mapped(first) ? first : nullptr;
}

class DisplayMonitors final : public Monitors {
 public:
  std::optional<toolbox::PixelSize> largest_monitor() const override {
    const screens::Monitors list = monitors();
    const screens::Monitor* largest = screens::largest(list);
    if (largest == nullptr) return std::nullopt;
    return largest->device;
  }

  screens::Monitors monitors() const override { return display_list(gdk_display_get_default()); }

  std::optional<std::string> window_monitor() const override {
    GdkDisplay* display = gdk_display_get_default();
    GtkWidget* window = main_window();
    if (display == nullptr || window == nullptr) return std::nullopt;
    GdkWindow* surface = gtk_widget_get_window(window);
    if (surface == nullptr) return std::nullopt;
    const screens::Monitors list = monitors();
    const screens::Monitor* found = nullptr;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) {
      // On X11 the window's place is known: its frame, in the screen's pixels
      // (GDK's units times its scale), against RandR's monitors, which GDK
      // does not all have (one made of no output, one that is a part of an
      // output's CRTC).
      GdkRectangle frame{};
      gdk_window_get_frame_extents(surface, &frame);
      const int scale = gdk_window_get_scale_factor(surface);
      found = holding_most(list, screens::Rect{frame.x * scale, frame.y * scale,
                                               frame.width * scale, frame.height * scale});
      if (found == nullptr) return std::nullopt;
      return found->name;
    }
#endif
    // Elsewhere (Wayland) only the compositor knows where the window is: GDK's
    // monitor of it is the one the compositor said it entered, found in the
    // list by its geometry.
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, surface);
    if (monitor == nullptr) return std::nullopt;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    const char* model = gdk_monitor_get_model(monitor);
    found = toolkit_monitor(list,
                            screens::Rect{geometry.x, geometry.y, geometry.width, geometry.height},
                            gdk_monitor_get_scale_factor(monitor), model != nullptr ? model : "");
    if (found == nullptr) return std::nullopt;
    return found->name;
  }
};

}  // namespace

screens::Monitors monitors_from(MonitorSource source) {
  return monitors_of_display(gdk_display_get_default(), source);
}

std::unique_ptr<Monitors> display_monitors() { return std::make_unique<DisplayMonitors>(); }

}  // namespace korva::shell::gtk
