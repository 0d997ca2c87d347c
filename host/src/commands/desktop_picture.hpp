// The seam between set_wallpaper and the platform: making a written file the
// picture of every desktop.
//
// set_wallpaper writes the file, then calls a DesktopPictureSetter. The setter's
// failure text fails the command (the file stays); success replies the path
// text. Tests pass their own setter; the application uses the platform's one,
// chosen at compile time in desktop_picture.cpp.
#pragma once

#include <functional>
#include <string>

#include "toolbox/result.hpp"

namespace korva::commands {

struct DesktopPicture {
  std::string path;       // the file's path, bytes as the system has them
  std::string path_text;  // the same path as UTF-8 text (see lossy_utf8), as replied
  // Optional: a written file for the desktop's dark style, where the desktop
  // keeps a picture of its own for it (desktop::keeps_dark_style_picture);
  // elsewhere it is not used. Empty: `path` serves both styles.
  std::string dark_path;
};

using DesktopPictureSetter = std::function<toolbox::Status(const DesktopPicture& picture)>;

// The setter of the platform this program is built for: on Linux the running
// desktop's own tool (desktop/picture.hpp), elsewhere the macOS road
// (macos_picture.hpp). Tests of either call that road directly.
DesktopPictureSetter platform_desktop_picture_setter();

}  // namespace korva::commands
