// Where the commands write: the user's folders, folder creation and path joining.
// Paths are byte strings, exactly as the system gives them; only replies turn
// them into text (see text.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/result.hpp"

namespace korva::commands {

// `folder` and `name` joined by "/" unless `folder` already ends with one.
// An empty folder gives "/" + name: the join never turns into a relative path.
std::string join_path(std::string_view folder, std::string_view name);

// The home folder: `HOME` when it is set and not empty, else the home directory
// that the account database records for the current user (getpwuid_r); nothing
// when neither gives a non-empty value.
std::optional<std::string> home_folder();

// "Downloads" inside the home folder; on Linux the XDG user-directories lookup
// (XDG_DOWNLOAD_DIR in user-dirs.dirs, see desktop/user_dirs.hpp) before that.
// Nothing when there is no home folder. It is looked up, never created.
std::optional<std::string> downloads_folder();

// The failure when downloads_folder() finds nothing (neither HOME nor the
// account database names a home folder).
inline constexpr const char* kNoDownloadsFolder =
    "Não foi possível encontrar a pasta Downloads: nenhuma pasta pessoal foi encontrada (defina HOME)";
Failure no_downloads_folder();

// The per-user temporary folder: `TMPDIR` when set (an empty value included),
// else on macOS the folder confstr(_CS_DARWIN_USER_TEMP_DIR) reports, else "/tmp".
std::string temp_folder();

// Creates `path` and any missing parents with permission bits 0777 less the
// umask; an existing folder is accepted. Fails with the system text, e.g. when a
// plain file of that name is in the way ("File exists (os error 17)").
Status create_folders(const std::string& path);

}  // namespace korva::commands
