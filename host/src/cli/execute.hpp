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

namespace korva::cli {

struct Services {
  // Painting, setting the picture, the screen's size, the desktop's dark-style
  // picture: what render, apply and daily --apply paint and set with.
  apply::PictureServices picture;
  daily::StyleReader desktop_style;
  std::function<daily::Date()> today;
  std::ostream& out;
  std::ostream& err;
};

// Runs `command` (anything but StartApplication) and returns the exit status.
// Failures print one line "korva: ..." on `err`.
int execute(const Command& command, Services& services);

// One line of `korva list` (without the line feed).
std::string list_line(const catalogue::Wallpaper& entry);

// The line of `korva daily --print` (without the line feed).
std::string daily_line(const catalogue::Composition& composition);

}  // namespace korva::cli
