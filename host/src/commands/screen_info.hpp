// screen_info: what a page needs to paint for this screen and this desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "keep/kept.hpp"
#include "screens/monitors.hpp"
#include "toolbox/pixel_size.hpp"

namespace korva::commands {

struct ScreenFacts {
  // The native size of the largest connected monitor; nothing when unknown.
  std::optional<toolbox::PixelSize> monitor;
  // Whether the running desktop keeps a separate picture for its dark style
  // (set_wallpaper then takes one, see its `darkBytes`).
  bool dark_style_picture = false;
  // The monitors as they are; with several, what follows is told too.
  screens::Monitors monitors;
  // The one the window is on.
  std::optional<std::string> current;
  screens::Spreading spreading = screens::Spreading::single;
  // What Korva set on each monitor, where it did.
  std::vector<keep::MonitorShows> shown;
};

// The reply: {"monitor":{"width":2560,"height":1080},"darkStylePicture":true},
// with "monitor":null when the size is unknown. With several monitors it
// tells them too: "monitors" (each one's name, place and size in the layout,
// device pixels, scale, rotation in degrees, primary, and what Korva set
// there as {"code","id"} or null), "current" (the window's, or null),
// "spreading" ("apart", "whole" or "single") and "span" (the size of one
// picture over the whole layout).
std::string screen_info_json(const ScreenFacts& facts);

// This build's answer to "does the desktop keep a separate picture for its dark
// style" (this_system(), platform.hpp). Asked once per process and
// remembered: the desktop does not change while Korva runs. Blocks while the
// first ask runs.
bool desktop_keeps_dark_style_picture();

// Linux's: desktop::keeps_dark_style_picture, asked of the running desktop's
// own tool.
bool linux_keeps_dark_style_picture();

// This build's answer to "what can the desktop do with several monitors",
// asked once per process and remembered, as the dark-style one.
screens::Spreading desktop_spreading();

// Linux's: desktop::spreading, by the running desktop.
screens::Spreading linux_spreading();

// Whether the desktop paints every monitor each time it is given a picture
// for one (feh, which paints the whole root window), so that one monitor
// alone is set with the others painted back in; asked once and remembered.
bool desktop_repaints_every_monitor();

// Linux's: desktop::each_needs_every_monitor.
bool linux_repaints_every_monitor();

}  // namespace korva::commands
