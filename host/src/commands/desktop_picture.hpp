// The seam between set_wallpaper and the platform: where the pictures for the
// desktop live, making a written file the picture of every desktop, and what
// the desktop names afterwards.
//
// set_wallpaper writes the file into the road's folder, then calls its
// setter. The setter's failure text fails the command (the file stays);
// success replies the path text. Tests pass their own setter; the
// application uses the platform's road (this_system(), platform.hpp), while
// both roads are built and tested on every platform.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apply/plan.hpp"
#include "screens/monitors.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

// One monitor's file, where each monitor gets its own.
struct MonitorPicture {
  std::string monitor;   // its name (screens::Monitor::name)
  screens::Rect layout;  // its place and size in the layout
  std::string path;
  std::string dark_path;  // empty: `path` serves both styles
};

struct DesktopPicture {
  std::string path;       // the file's path, bytes as the system has them
  std::string path_text;  // the same path as UTF-8 text (see lossy_utf8), as replied
  // Optional: a written file for the desktop's dark style, where the desktop
  // keeps a picture of its own for it (desktop::keeps_dark_style_picture);
  // elsewhere it is not used. Empty: `path` serves both styles.
  std::string dark_path;
  // How the files go over several monitors: `path` on every monitor (one
  // picture, as always), spanned over the layout, or each of `monitors` its
  // own (the others keep what they show; `path` is then the first's).
  apply::Placing placing = apply::Placing::every;
  std::vector<MonitorPicture> monitors = {};
};

using DesktopPictureSetter = std::function<toolbox::Status(const DesktopPicture& picture)>;

// The files the desktop's settings name now (every monitor's and both
// styles'), as absolute paths; nothing when that cannot be learnt. After a
// picture is set, set_wallpaper keeps those and removes its other pictures.
using ShownPictures = std::function<std::optional<std::vector<std::string>>()>;

struct PictureRoad {
  // The folder the pictures are written into (wallpapers_folder.hpp), found
  // afresh for every call, and how it is made when missing.
  std::function<toolbox::Result<std::string>()> folder;
  std::function<toolbox::Status(const std::string& folder)> make_folder;
  DesktopPictureSetter set;
  // Null: no picture is ever removed.
  ShownPictures shown;
};

// Linux: the user's data folder, made private; the running desktop's own
// tool (desktop/picture.hpp), and what that desktop names.
PictureRoad linux_picture_road();

// macOS: "korva" in the per-user temporary folder, which that system keeps;
// the AppleScript road (macos_picture.hpp); nothing is removed.
PictureRoad macos_picture_road();

// The road of the system this program is built for (this_system()).
PictureRoad platform_picture_road();

// The platform's folder with a setter of another's (a stand-in's), which
// names nothing that the desktop would show: nothing is removed.
PictureRoad road_with_setter(DesktopPictureSetter set);

}  // namespace korva::commands
