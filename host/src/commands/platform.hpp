// What the commands ask of the system beyond writing files, and the one place
// that chooses between the operating systems' ways of doing it.
//
// Each operating system Korva is built for has its ways (SystemWays): where
// the desktop's pictures go and how they are set, where the Downloads folder
// is, how a file is shown in the file manager, whether the desktop keeps a
// picture for its dark style. Both systems' ways are built and tested on every
// platform; this_system() alone asks the compiler which of them this build
// runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "commands/desktop_picture.hpp"
#include "commands/show_download.hpp"
#include "commands/wallpaper_arguments.hpp"
#include "keep/keep_file.hpp"
#include "screens/monitors.hpp"
#include "toolbox/pixel_size.hpp"

namespace korva::commands {

struct SystemWays {
  PictureRoad (*picture_road)();
  // The Downloads folder of the home folder `home`: looked up, never made.
  std::string (*downloads_in)(const std::string& home);
  FileShower (*file_shower)();
  // Asked of the running desktop (it may run its tool); the caller remembers it.
  bool (*keeps_dark_style_picture)();
  // What the running desktop can do with several monitors (asked the same way).
  screens::Spreading (*spreading)();
  // Whether it repaints every monitor when one alone is set (asked the same way).
  bool (*repaints_every_monitor)();
};

// Linux: the user's data folder and the running desktop's own tools
// (desktop/), the XDG Downloads folder, the desktop's file manager.
SystemWays linux_ways();

// macOS: the per-user temporary folder and AppleScript, "Downloads" in the
// home folder, no file shower, no dark-style picture.
SystemWays macos_ways();

// The ways of the system this program is built for.
const SystemWays& this_system();

// What the commands ask of the system. Tests pass their own.
struct Platform {
  PictureRoad picture_road;
  // The native size of the largest monitor, when known. The commands know no
  // display: the caller measures it where the display lives.
  std::function<std::optional<toolbox::PixelSize>()> largest_monitor;
  std::function<bool()> keeps_dark_style_picture;
  FileShower show_file;
  // The file of a picture a page handed over as pixels (its `picture` or
  // `darkPicture` argument), or what went wrong with it.
  PictureTaker take_picture = nullptr;
  // The monitors as they are, asked like largest_monitor where the display
  // lives before the command runs; empty when none is known.
  std::function<screens::Monitors()> monitors = nullptr;
  // The name of the monitor the window is on, when known.
  std::function<std::optional<std::string>()> window_monitor = nullptr;
  // What the desktop can do with several monitors, and whether one monitor
  // alone has the others painted back in (apply::PlanRequest).
  std::function<screens::Spreading()> spreading = nullptr;
  std::function<bool()> repaints_every_monitor = nullptr;
  // The store of what the user keeps (favourites, history, what each
  // monitor shows); a failure with its text when it cannot be found.
  std::function<toolbox::Result<keep::KeepFile>()> keep_file = nullptr;
  // The time now, as the store keeps it.
  std::function<std::string()> now = nullptr;
};

// This build's: this_system()'s picture road, file shower and remembered
// answers of the desktop (desktop_keeps_dark_style_picture, desktop_spreading),
// the process's pictures from the pages (pixels::page_pictures()), the
// user's store (keep::kept_file_path) and the clock; no monitor is known.
Platform platform();

// The platform's store, or nothing when it has none or it cannot be found
// (and then nothing is kept).
std::optional<keep::KeepFile> store_of(const Platform& platform);

}  // namespace korva::commands
