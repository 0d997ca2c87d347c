// Pictures for several monitors: what the running desktop can do with them
// (screens::Spreading) and setting them its own way, each effect read back
// where the desktop lets it be (the table in docs/architecture.md).
//
//   apart   sway, XFCE, KDE Plasma, other X11 sessions with feh: each monitor
//           its own file. One picture over the whole layout reaches them cut
//           into one file per monitor (Kind::each), except feh, which also
//           paints one picture over the whole root window (Kind::span).
//   whole   the GNOME family, MATE, Cinnamon, LXQt: one picture, spanned over
//           the layout (Kind::span). A picture for each monitor reaches them
//           composed into one, each monitor's painting at its place.
//   single  the desktop portal; LXDE, whose pcmanfm hands a picture to the
//           first monitor's desktop alone; LXQt when its profile shows the
//           picture whole on each screen. Only Kind::every.
#pragma once

#include <string>
#include <vector>

#include "desktop/picture.hpp"
#include "screens/monitors.hpp"
#include "system/environment.hpp"

namespace korva::desktop {

struct MonitorFile {
  std::string monitor;   // screens::Monitor::name (the connector)
  screens::Rect layout;  // its place and size in the layout (Plasma keys its screens on geometry)
  std::string light;     // the file it shows
  // Its dark-style picture, where the desktop keeps one; empty: the light one
  // serves both. None of the desktops that set monitors apart keeps one, so
  // it is not used today.
  std::string dark;
};

struct Placement {
  enum class Kind {
    every,  // one picture (light/dark) that every monitor shows whole: PictureFiles' road
    each,   // each monitor in `monitors` its own file; monitors not listed keep what they show
            // (except under feh: each_needs_every_monitor)
    span,   // one picture (light/dark) over the whole layout, each monitor showing its own
            // part, the picture's size being the layout's bounding box (at the device pixels
            // of the highest scale)
  };
  Kind kind = Kind::every;
  std::string light, dark;            // every, span
  std::vector<MonitorFile> monitors;  // each: in the display server's order (feh takes files in
                                      // Xinerama order)
};

// What the desktop detected from `env` can do with several monitors, inside
// a sandbox (the portal: single) or not.
[[nodiscard]] screens::Spreading spreading(const system::Environment& env);
[[nodiscard]] screens::Spreading spreading(const system::Environment& env, bool sandboxed);

// Whether a Kind::each must hold every monitor of the layout, those that keep
// their picture with the file they show now: feh paints the root window
// whole, one file for each Xinerama head in order.
[[nodiscard]] bool each_needs_every_monitor(const system::Environment& env);

// Sets the placement with the desktop's own tool, as set_desktop_picture
// does for PictureFiles (which Kind::every is). A placement the desktop
// cannot take (a picture for each monitor where it takes one for the whole
// layout, or the reverse; anything but every through the portal) fails with
// a text that says why; so does an empty or repeating list of monitors.
[[nodiscard]] PictureOutcome set_desktop_picture(const Placement& placement,
                                                 const system::Environment& env);
[[nodiscard]] PictureOutcome set_desktop_picture(const Placement& placement,
                                                 const system::Environment& env, bool sandboxed);

}  // namespace korva::desktop
