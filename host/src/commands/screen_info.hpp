// screen_info: what a page needs to paint for this screen and this desktop.
#pragma once

#include <optional>
#include <string>

#include "toolbox/pixel_size.hpp"

namespace korva::commands {

struct ScreenFacts {
  // The native size of the largest connected monitor; nothing when unknown.
  std::optional<toolbox::PixelSize> monitor;
  // Whether the running desktop keeps a separate picture for its dark style
  // (set_wallpaper then takes one, see its `darkBytes`).
  bool dark_style_picture = false;
};

// The reply: {"monitor":{"width":2560,"height":1080},"darkStylePicture":true},
// with "monitor":null when the size is unknown.
std::string screen_info_json(const ScreenFacts& facts);

// This build's answer to "does the desktop keep a separate picture for its dark
// style" (this_system(), platform.hpp). Asked once per process and
// remembered: the desktop does not change while Korva runs. Blocks while the
// first ask runs.
bool desktop_keeps_dark_style_picture();

// Linux's: desktop::keeps_dark_style_picture, asked of the running desktop's
// own tool.
bool linux_keeps_dark_style_picture();

}  // namespace korva::commands
