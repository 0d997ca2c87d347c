// Carrying out a parsed command line. What needs a display or the desktop
// (painting, the screen's size, setting the picture, the desktop's style) comes
// in as services, so that this layer runs in unit tests without any.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "apply/apply.hpp"
#include "cli/arguments.hpp"
#include "daily/apply_today.hpp"
#include "daily/rule.hpp"
#include "keep/keep_file.hpp"
#include "keep/kept.hpp"
#include "screens/monitors.hpp"

namespace korva::cli {

struct Services {
  // Painting, setting the picture, the monitors, what the desktop can do, the
  // store: what render, apply and daily --apply paint and set with.
  apply::PictureServices picture;
  daily::StyleReader desktop_style;
  std::function<daily::Date()> today;
  // The store of what the user keeps; nothing when it cannot be found (no home).
  std::function<toolbox::Result<keep::KeepFile>()> keep_file;
  // The time now, as the store keeps it ("2027-01-04T15:00:00Z").
  std::function<std::string()> now;
  std::ostream& out;
  std::ostream& err;
};

// Runs `command` (anything but StartApplication) and returns the exit status.
// Failures print one line "korva: ..." on `err`.
int execute(const Command& command, Services& services);

// One line of `korva list` (without the line feed): id, name, pattern,
// palette, mode and share code.
std::string list_line(const catalogue::Wallpaper& entry);

// The line of `korva daily --print` (without the line feed): pattern,
// palette, seed, mode and share code.
std::string daily_line(const catalogue::Composition& composition);

// One line of `korva favourites`: code, id (or "-"), pattern, palette, mode, seed.
std::string favourite_line(const keep::Favourite& favourite);

// One line of `korva history`: when, code, id (or "-"), pattern, palette,
// mode, how ("each", "span", "monitor NAME") and who ("window", "command", "daily").
std::string history_line(const keep::Applied& applied);

// One line of `korva monitors`: name, WxH (device pixels), scale, x,y,
// "primary" or "-", rotation in degrees, and what Korva set there (code and
// id, or "-").
std::string monitor_line(const screens::Monitor& monitor, const keep::MonitorShows* shows);

}  // namespace korva::cli
