// Prints the monitors as the shell lists them, one JSON object a line:
//   {"name":"HEADLESS-2","x":2560,"y":0,"width":1080,"height":1920,
//    "device":"1080x1920","scale":1,"rotation":90,"primary":false}
// then the largest monitor's size as {"largest":"2560x1440"} (or null; not
// for one source).
//
//   korva-list-monitors [--from wayland|randr-monitors|randr-crtcs|toolkit]
//       the list shell::Monitors gives (each source in turn), or one source's
//   korva-list-monitors --window NAME [--at X,Y]
//       opens an application window (at X,Y of GDK's own coordinates, where the
//       display server lets a client place it) and prints, as {"window":...},
//       the monitor window_monitor() names once it is NAME, or what it named
//       last after 10 s.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ownership/glib.hpp"
#include "screens/monitors.hpp"
#include "shell/gtk/monitors.hpp"

namespace {

using korva::shell::gtk::MonitorSource;

std::string json_text(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string json_name(const std::optional<std::string>& name) {
  return name ? json_text(*name) : "null";
}

void print(const korva::screens::Monitors& monitors) {
  for (const korva::screens::Monitor& m : monitors) {
    std::printf(
        "{\"name\":%s,\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d,\"device\":\"%dx%d\","
        "\"scale\":%.6g,\"rotation\":%d,\"primary\":%s}\n",
        json_text(m.name).c_str(), m.layout.x, m.layout.y, m.layout.width, m.layout.height,
        m.device.width, m.device.height, m.scale, korva::screens::rotation_degrees(m.rotation),
        m.primary ? "true" : "false");
  }
}

std::optional<MonitorSource> source_named(std::string_view name) {
  if (name == "wayland") return MonitorSource::wayland;
  if (name == "randr-monitors") return MonitorSource::randr_monitors;
  if (name == "randr-crtcs") return MonitorSource::randr_crtcs;
  if (name == "toolkit") return MonitorSource::toolkit;
  return std::nullopt;
}

struct WindowCheck {
  std::string expected;
  int x = -1;
  int y = -1;
  int status = 1;
  std::optional<std::string> last;
  gint64 deadline = 0;
};

gboolean look(gpointer data) {
  auto& check = *static_cast<WindowCheck*>(data);
  check.last = korva::shell::gtk::display_monitors()->window_monitor();
  if (check.last == check.expected || g_get_monotonic_time() > check.deadline) {
    std::printf("{\"window\":%s}\n", json_name(check.last).c_str());
    check.status = check.last == check.expected ? 0 : 1;
    g_application_quit(g_application_get_default());
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void activate(GtkApplication* application, gpointer data) {
  auto& check = *static_cast<WindowCheck*>(data);
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), "korva-list-monitors");
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
  if (check.x >= 0) gtk_window_move(GTK_WINDOW(window), check.x, check.y);
  gtk_widget_show_all(window);
  check.deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  g_timeout_add(100, look, &check);
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--from wayland|randr-monitors|randr-crtcs|toolkit]\n"
               "       %s --window NAME [--at X,Y]\n",
               program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  std::optional<MonitorSource> source;
  std::optional<WindowCheck> window;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--from" && i + 1 < argc) {
      source = source_named(argv[++i]);
      if (!source) return usage(argv[0]);
    } else if (argument == "--window" && i + 1 < argc) {
      if (!window) window.emplace();
      window->expected = argv[++i];
    } else if (argument == "--at" && i + 1 < argc && window) {
      if (std::sscanf(argv[++i], "%d,%d", &window->x, &window->y) != 2) return usage(argv[0]);
    } else {
      return usage(argv[0]);
    }
  }
  if (window) {
    const korva::ownership::Owned<GtkApplication> application(
        gtk_application_new("app.korva.ListMonitors", G_APPLICATION_NON_UNIQUE));
    g_signal_connect(application.get(), "activate", G_CALLBACK(activate), &*window);
    g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    return window->status;
  }
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  if (source) {
    print(korva::shell::gtk::monitors_from(*source));
    return 0;
  }
  const auto monitors = korva::shell::gtk::display_monitors();
  print(monitors->monitors());
  if (const auto largest = monitors->largest_monitor()) {
    std::printf("{\"largest\":\"%dx%d\"}\n", largest->width, largest->height);
  } else {
    std::printf("{\"largest\":null}\n");
  }
  return 0;
}
