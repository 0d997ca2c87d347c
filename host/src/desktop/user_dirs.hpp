// The XDG user-directories lookup of the Downloads folder.
#pragma once

#include <string>
#include <string_view>

#include "system/environment.hpp"

namespace korva::desktop {

// XDG_DOWNLOAD_DIR from $XDG_CONFIG_HOME/user-dirs.dirs ($XDG_CONFIG_HOME unset,
// empty or relative: `home`/.config), read as the xdg-user-dirs tools write it:
// lines of XDG_DOWNLOAD_DIR="$HOME/..." or ="/absolute/...", in double quotes,
// a backslash taking the next character as it is, the last such line winning.
// Anything else ("Downloads" in `home`) when the file or the line is missing or
// unusable. Nothing is created.
[[nodiscard]] std::string downloads_folder(std::string_view home, const system::Environment& env);

// The value of XDG_DOWNLOAD_DIR in the text of a user-dirs.dirs file, with
// $HOME replaced by `home`; empty when no line gives a usable one.
[[nodiscard]] std::string parse_download_dir(std::string_view file_text, std::string_view home);

}  // namespace korva::desktop
