// The Downloads folder: where save_wallpaper writes and the only folder
// whose files show_download shows.
#pragma once

#include <optional>
#include <string>

#include "toolbox/result.hpp"

namespace korva::commands {

// The Downloads folder of the home folder (toolbox::home_folder), as the
// system this program is built for finds it (this_system(), platform.hpp).
// Nothing when there is no home folder. It is looked up, never created.
std::optional<std::string> downloads_folder();

// Linux's: the XDG user-directories lookup (XDG_DOWNLOAD_DIR in
// user-dirs.dirs, see desktop/user_dirs.hpp), else home_downloads_folder().
std::string linux_downloads_folder(const std::string& home);

// "Downloads" inside `home` (macOS's).
std::string home_downloads_folder(const std::string& home);

// The failure when downloads_folder() finds nothing (neither HOME nor the
// account database names a home folder).
toolbox::Failure no_downloads_folder();

}  // namespace korva::commands
