// The user's folders, folder creation and path joining. Paths are byte
// strings, exactly as the system gives them; only texts for people turn them
// into text (see text.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/environment.hpp"
#include "toolbox/result.hpp"

namespace korva::toolbox {

// `folder` and `name` joined by "/" unless `folder` already ends with one.
// An empty folder gives "/" + name: the join never turns into a relative path.
std::string join_path(std::string_view folder, std::string_view name);

// The home folder: `HOME` when it is set and not empty, else the home directory
// that the account database records for the current user (getpwuid_r); nothing
// when neither gives a non-empty value.
std::optional<std::string> home_folder();

// The folder for the user's configuration, by the XDG base-directory rules:
// XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored),
// else `home`/.config; nothing when neither is known.
std::optional<std::string> config_folder(const system::Environment& env,
                                         std::optional<std::string_view> home);

// The folder for the user's data, by the XDG base-directory rules:
// XDG_DATA_HOME when it is an absolute path (a relative one is ignored), else
// `home`/.local/share; nothing when neither is known.
std::optional<std::string> data_folder(const system::Environment& env,
                                       std::optional<std::string_view> home);

// The per-user temporary folder: `TMPDIR` when set (an empty value included),
// else on macOS the folder confstr(_CS_DARWIN_USER_TEMP_DIR) reports, else "/tmp".
std::string temp_folder();

// Creates `path` and any missing parents with permission bits 0777 less the
// umask; an existing folder is accepted. Fails with the system text, e.g. when a
// plain file of that name is in the way ("File exists (os error 17)").
Status create_folders(const std::string& path);

// Creates `path` and any missing parents with permission bits 0700 (less the
// umask), as the XDG rules ask of the folders an application makes for its
// user's data; an existing folder keeps its bits. The folder at `path` must
// then belong to this process's user: a folder another account made, where
// that account could swap what is written, is refused with Korva's own text
// (a failure without a system error number).
Status create_private_folders(const std::string& path);

}  // namespace korva::toolbox
