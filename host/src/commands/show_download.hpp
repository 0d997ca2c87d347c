// show_download: the file manager opened at a file that save_wallpaper wrote.
#pragma once

#include <functional>
#include <string>

#include "toolbox/result.hpp"

namespace korva::commands {

// Shows a file selected in the desktop's file manager (its absolute path).
using FileShower = std::function<toolbox::Status(const std::string& path)>;

// Linux's: desktop::show_in_file_manager (the FileManager1 bus interface,
// else the folder's default handler).
FileShower linux_file_shower();

// macOS's: a failure that says it cannot.
FileShower macos_file_shower();

// Shows `path` with `show` when it names a regular file directly inside the
// Downloads folder (see downloads_folder), after following every link in
// either: a page cannot have anything else opened. The file is shown under the
// Downloads folder's own path. Fails with the system text when the file or the
// folder cannot be found, with no_downloads_folder()'s text when there is
// no home folder, and with a refusal naming `path` for any other file.
toolbox::Status show_download(const std::string& path, const FileShower& show);

}  // namespace korva::commands
