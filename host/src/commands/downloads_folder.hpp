// The Downloads folder: where save_wallpaper writes and the only folder
// whose files show_download shows.
#pragma once

#include <optional>
#include <string>

#include "toolbox/result.hpp"

namespace korva::commands {

// "Downloads" inside the home folder (toolbox::home_folder); on Linux the XDG
// user-directories lookup (XDG_DOWNLOAD_DIR in user-dirs.dirs, see
// desktop/user_dirs.hpp) before that. Nothing when there is no home folder.
// It is looked up, never created.
std::optional<std::string> downloads_folder();

// The failure when downloads_folder() finds nothing (neither HOME nor the
// account database names a home folder).
toolbox::Failure no_downloads_folder();

}  // namespace korva::commands
