// Showing a file in the desktop's file manager. Apart from the rest of this
// folder (which runs the desktops' own programs), this talks to the session
// bus through GIO.
#pragma once

#include <string>
#include <string_view>

namespace korva::desktop {

struct ShowOutcome {
  bool shown = false;
  // When not shown: what was tried and why each failed.
  std::string error;
};

// How long the file manager may take to answer (it may be started for the call).
inline constexpr int kFileManagerTimeoutMs = 10000;

// Shows the file at `file` (an absolute path) selected in the desktop's file
// manager: org.freedesktop.FileManager1.ShowItems on the session bus, which the
// common file managers offer. Where none answers, opens `folder` with the
// handler the desktop has for folders (GIO's default handler for its URI), as
// a click on it would. The bus and the handler come from the process's
// environment.
[[nodiscard]] ShowOutcome show_in_file_manager(std::string_view file, std::string_view folder);

}  // namespace korva::desktop
