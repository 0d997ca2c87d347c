// The monitors as they are: each one's name as the desktop's tools know it,
// its place in the desktop's layout, what it shows in device pixels, its
// scale and rotation, and which is primary. Plain values; the shell finds
// them (shell/monitor_size.hpp turns what the display server says into
// these), the commands hand them to the pages, and the pictures are planned
// over them (apply/plan.hpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolbox/pixel_size.hpp"

namespace korva::screens {

// A rectangle in the desktop's layout, or in a picture.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// How a monitor's picture is turned on its screen, as the display server
// says (a Wayland output's transform, a RandR CRTC's rotation); a mirrored
// output counts as turned the same way. A quarter turn either way swaps the
// mode's sides.
enum class Rotation { none, quarter, half, three_quarters };

struct Monitor {
  // The connector as the desktop's tools key on it: sway's and RandR's output
  // names (HDMI-1, HEADLESS-2, XWAYLAND0), what XFCE's properties and KDE's
  // screens name; unique in a list.
  std::string name;
  // Its place and size in the layout, in the layout's own (logical) pixels.
  Rect layout;
  // What it shows, in device pixels: its current mode, turned.
  toolbox::PixelSize device;
  // Device pixels per layout pixel (1.5 on a 3840 × 2160 monitor laid out as
  // 2560 × 1440).
  double scale = 1;
  Rotation rotation = Rotation::none;
  bool primary = false;

  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// In the display server's own order (X11: RandR's, which Xinerama's heads
// follow; Wayland: the registry's).
using Monitors = std::vector<Monitor>;

// How a picture is spread over the monitors.
enum class Spread {
  each,     // each monitor its own picture, painted at its size (one monitor: the picture)
  span,     // one picture painted over the whole layout, each monitor showing its part
  monitor,  // one monitor alone; the others keep what they show
};

// What the running desktop can do with several monitors.
enum class Spreading {
  apart,   // it gives each monitor a file of its own (sway, XFCE, KDE Plasma, feh, ...)
  whole,   // it takes one picture for the whole layout, spanned over the monitors
           // (the GNOME family, MATE, Cinnamon, LXDE)
  single,  // one picture, which every monitor shows whole (the desktop portal)
};

// The one with the most device pixels (the first of equals); null when empty.
[[nodiscard]] const Monitor* largest(const Monitors& monitors);

// The one named `name`, or null.
[[nodiscard]] const Monitor* find_monitor(const Monitors& monitors, std::string_view name);

// The smallest rectangle of the layout that holds every monitor (gaps and
// negative places included); an empty rectangle for no monitor.
[[nodiscard]] Rect layout_box(const Monitors& monitors);

// The turn in degrees: 0, 90, 180 or 270.
[[nodiscard]] int rotation_degrees(Rotation rotation);

}  // namespace korva::screens
