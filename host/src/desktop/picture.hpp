// Making a picture file the desktop picture of the running Linux desktop.
#pragma once

#include <string>
#include <string_view>

#include "desktop/detect.hpp"
#include "system/environment.hpp"

namespace korva::desktop {

struct PictureOutcome {
  bool applied = false;
  // When not applied: what was tried and what would make it work. The file is
  // never removed.
  std::string error;
  // The file the desktop's setting names now (a content-named snapshot of the
  // picture, see snapshot.hpp), when applied.
  std::string shown_path;
};

// Detects the desktop from `env` and sets its picture to the file at
// `picture_path` (made absolute against the current folder first) with that
// desktop's own tool, found through the PATH of `env` and run with `env` as
// its environment. Every tool's exit status is checked: success is reported
// only when each step of the method succeeded.
[[nodiscard]] PictureOutcome set_desktop_picture(std::string_view picture_path,
                                                 const system::Environment& env);

}  // namespace korva::desktop
