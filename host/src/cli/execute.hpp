// Carrying out a parsed command line. What needs a display or the desktop
// (painting, the screen's size, setting the picture, the desktop's style) comes
// in as services, so that this layer runs in unit tests without any.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/arguments.hpp"
#include "commands/result.hpp"
#include "daily/rule.hpp"
#include "daily/style.hpp"

namespace korva::cli {

struct RenderJob {
  catalogue::Composition composition;
  Size size;
};

using Png = std::vector<std::uint8_t>;

// A picture to set, under the file name the application's apply uses.
struct PictureFile {
  Png png;
  std::string file_name;
};

struct Services {
  // Paints each job with the pages' engine; the PNG bytes in the same order,
  // or one failure text (no display, the web view failed).
  std::function<commands::Result<std::vector<Png>>(std::span<const RenderJob>)> render;
  // Writes the files and sets the picture exactly as the application's apply
  // does; `dark`, when given, is the dark-style picture of a pair. Returns the
  // paths written, one per line.
  std::function<commands::Result<std::string>(const PictureFile& light, const PictureFile* dark)>
      set_picture;
  // The size apply paints at unless --size says otherwise; nothing when unknown.
  std::function<std::optional<Size>()> screen_size;
  // Whether the running desktop keeps a separate picture for its dark style.
  std::function<bool()> desktop_keeps_dark_picture;
  std::function<std::optional<daily::Style>()> desktop_style;
  std::function<daily::Date()> today;
  std::ostream& out;
  std::ostream& err;
};

// Runs `command` (anything but StartApplication) and returns the exit status.
// Failures print one line "korva: ..." on `err`.
int execute(const Command& command, Services& services);

// The composition of the day and the way it is set, as `korva daily --apply`
// does it: the pair where the desktop keeps a dark-style picture, else the
// desktop's style (dark when it cannot be read). Returns what set_picture returned.
commands::Result<std::string> apply_daily(daily::Date date, Services& services);

// One line of `korva list` (without the line feed).
std::string list_line(const catalogue::Wallpaper& entry);

// The line of `korva daily --print` (without the line feed).
std::string daily_line(const catalogue::Composition& composition);

}  // namespace korva::cli
