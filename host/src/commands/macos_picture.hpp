// The macOS road to the desktop picture: AppleScript through `osascript`, and
// when that fails, the Dock's desktop-picture database through `sqlite3`
// followed by a Dock restart. The programs are found by bare name through PATH.
#pragma once

#include <string>
#include <string_view>

#include "commands/desktop_picture.hpp"
#include "toolbox/result.hpp"

namespace korva::commands {

inline constexpr std::string_view kDockDatabaseSuffix =
    "/Library/Application Support/Dock/desktoppicture.db";

// `text` made safe inside an AppleScript string literal: each backslash doubled,
// then each double quote preceded by a backslash.
std::string apple_script_escaped(std::string_view text);

// The script that tells System Events to set every desktop's picture to
// `path_text`: seven lines, the first empty, ending with eight spaces.
std::string apple_script_text(std::string_view path_text);

// `text` as one SQL string literal: in single quotes, each single quote doubled.
std::string sql_string_literal(std::string_view text);

// The one statement of the fallback: every row of `data` gets `value` = the path text.
std::string dock_update_statement(std::string_view path_text);

// Runs `osascript -e <script>`. If it cannot be started, fails with the system
// text. Any other outcome than exit code 0 takes the fallback: `HOME` must be
// set ("environment variable not found") and valid UTF-8 ("environment variable
// was not valid unicode: " and the value, debug_quoted); then `sqlite3
// <HOME + kDockDatabaseSuffix> <statement>` and `killall Dock` run, and their
// outcomes are ignored.
toolbox::Status set_macos_desktop_picture(const DesktopPicture& picture);

}  // namespace korva::commands
