#include "commands/desktop_picture.hpp"

#include "commands/macos_picture.hpp"

namespace korva::commands {

DesktopPictureSetter platform_desktop_picture_setter() { return set_macos_desktop_picture; }

}  // namespace korva::commands
